#include "console/match_record_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int highest_score = 99;
// The longest match with a line a second is well under a megabyte; anything far larger is
// not a record of this program, and reading it could hold up start-up.
constexpr qint64 largest_record_bytes = 16 * 1024 * 1024;
// A line the record writes is some hundred bytes; one far longer is not read into memory.
constexpr qint64 longest_line_bytes = 64 * 1024;
// What the clock boxes can be set to: 60:59.
constexpr int longest_match_seconds = 60 * 60 + 59;

// "<stem>.jsonl" or "<stem>-<n>.jsonl" for the n-th match begun in the same second.
std::pair<QString, int> name_order(const QString &path) {
    static const QRegularExpression name(QStringLiteral("^(.*Z)(?:-(\\d+))?\\.jsonl$"));
    const QString file = QFileInfo(path).fileName();
    const auto match = name.match(file);
    if (!match.hasMatch()) {
        return {file, 0};
    }
    return {match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()};
}

bool is_score(const QJsonValue &value) {
    return value.isDouble() && value.toDouble() == value.toInt(-1) && value.toInt() >= 0 &&
           value.toInt() <= highest_score;
}

struct RecordLine {
    MatchEvent event;
    MatchMoment moment;
    int team = 0;
    QDateTime time;
};

// The line as the record writes it, or nothing.
std::optional<RecordLine> parse_line(const QByteArray &text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const auto event = event_named(object.value(QStringLiteral("event")).toString());
    const QJsonValue left = object.value(QStringLiteral("left"));
    const QJsonValue team1 = object.value(QStringLiteral("team1"));
    const QJsonValue team2 = object.value(QStringLiteral("team2"));
    const QDateTime time =
        QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    if (!event || !time.isValid() || !left.isDouble() || left.toDouble() != left.toInt(-1) ||
        !is_score(team1) || !is_score(team2)) {
        return std::nullopt;
    }
    RecordLine line{*event, {left.toInt(), team1.toInt(), team2.toInt()}, 0, time};
    if (*event == MatchEvent::undo_goal) {
        const QString undid = object.value(QStringLiteral("undid")).toString();
        if (undid == QLatin1String("score")) {
            line.event = MatchEvent::undo_score;
        } else if (undid != QLatin1String("goal")) {
            return std::nullopt;
        }
    }
    if (*event == MatchEvent::goal || *event == MatchEvent::score ||
        *event == MatchEvent::undo_goal) {
        line.team = object.value(QStringLiteral("team")).toInt();
        if (line.team != 1 && line.team != 2) {
            return std::nullopt;
        }
    }
    return line;
}

int score_of(const MatchMoment &moment, int team) {
    return team == 1 ? moment.team1 : moment.team2;
}

// The goals standing after `line`, with `before` the moment of the line before it: a goal,
// a score raised by hand, and an undo that takes back the last of them.
void follow_goals(std::vector<CountedGoal> &goals, const RecordLine &line,
                  const MatchMoment &before) {
    const Team team = line.team == 2 ? Team::team2 : Team::team1;
    switch (line.event) {
    case MatchEvent::goal:
        goals.push_back({team, MatchEvent::goal});
        break;
    case MatchEvent::score:
        if (score_of(line.moment, line.team) > score_of(before, line.team)) {
            goals.push_back({team, MatchEvent::score});
        }
        break;
    case MatchEvent::undo_goal:
    case MatchEvent::undo_score:
        if (!goals.empty()) {
            goals.pop_back();
        }
        break;
    default:
        break;
    }
}

// The match of one record file, or nothing when its first line is not a record's.
std::optional<PlayedMatch> played_match(const QString &path) {
    QFile file(path);
    if (file.size() > largest_record_bytes || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    std::optional<RecordLine> first;
    std::optional<RecordLine> latest;
    while (!file.atEnd()) {
        const auto line = parse_line(file.readLine());
        if (!line) {
            continue;
        }
        if (!first) {
            first = line;
        }
        latest = line;
    }
    if (!first) {
        return std::nullopt;
    }
    PlayedMatch match{first->time.toLocalTime(), latest->moment.team1, latest->moment.team2, {}};
    if (latest->event == MatchEvent::reset) {
        match.outcome = QStringLiteral("reset");
    } else if (latest->event == MatchEvent::end) {
        match.outcome = match.team1 > match.team2   ? QStringLiteral("team1")
                        : match.team1 < match.team2 ? QStringLiteral("team2")
                                                    : QStringLiteral("draw");
    }
    return match;
}

} // namespace

QList<PlayedMatch> matches_of_day(const QString &folder, const QDate &day) {
    QList<PlayedMatch> matches;
    const QDateTime day_start = day.startOfDay();
    for (const QFileInfo &info :
         QDir(folder).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files)) {
        // A file last written before the day began holds no match of that day.
        if (info.lastModified() < day_start) {
            continue;
        }
        const auto match = played_match(info.filePath());
        if (match && match->begun.date() == day) {
            matches.append(*match);
        }
    }
    std::sort(matches.begin(), matches.end(),
              [](const PlayedMatch &a, const PlayedMatch &b) { return a.begun > b.begun; });
    return matches;
}

bool begun_before(const QString &a, const QString &b) {
    return name_order(a) < name_order(b);
}

RecordReading read_last_match(const QString &folder) {
    RecordReading reading;
    QStringList files;
    for (const QFileInfo &info :
         QDir(folder).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files)) {
        files.append(info.filePath());
    }
    if (files.isEmpty()) {
        return reading;
    }
    const QString last = *std::max_element(files.begin(), files.end(), begun_before);
    QFile file(last);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.notes.append(
            QStringLiteral("match record %1 cannot be read: %2").arg(last, file.errorString()));
        return reading;
    }
    if (file.size() > largest_record_bytes) {
        reading.notes.append(QStringLiteral("match record %1 is too large to be a match record "
                                            "and was left out")
                                 .arg(last));
        return reading;
    }
    std::optional<RecordLine> latest;
    QDateTime begun;
    std::vector<CountedGoal> goals;
    int number = 0;
    // The match's own length, from its start; no more time can be left than that.
    int longest_left = longest_match_seconds;
    bool started = false;
    while (!file.atEnd()) {
        // A newline and the terminating zero beyond the longest line.
        const QByteArray text = file.readLine(longest_line_bytes + 2);
        ++number;
        if (text.size() > longest_line_bytes && !text.endsWith('\n')) {
            // The rest of it is passed over in pieces of the same size.
            while (!file.atEnd() && !file.readLine(longest_line_bytes + 2).endsWith('\n')) {
            }
            reading.notes.append(QStringLiteral("match record %1: line %2 is longer than %3 KB "
                                                "and was left out")
                                     .arg(last)
                                     .arg(number)
                                     .arg(longest_line_bytes / 1024));
            continue;
        }
        if (text.trimmed().isEmpty()) {
            continue;
        }
        auto line = parse_line(text);
        if (!line) {
            reading.notes.append(
                QStringLiteral("match record %1: line %2 is damaged and was left out")
                    .arg(last)
                    .arg(number));
            continue;
        }
        if (line->event == MatchEvent::start && !started) {
            started = true;
            longest_left = std::clamp(line->moment.seconds_left, 0, longest_match_seconds);
        }
        line->moment.seconds_left = std::clamp(line->moment.seconds_left, 0, longest_left);
        if (!begun.isValid()) {
            begun = line->time;
        }
        follow_goals(goals, *line, latest ? latest->moment : MatchMoment{});
        latest = line;
    }
    if (latest && !ends_the_match(latest->event)) {
        const LastScorer scorer = GoalHistory(goals).last_scorer();
        reading.unfinished = UnfinishedMatch{last, begun, latest->moment, static_cast<int>(scorer),
                                             std::move(goals)};
    }
    return reading;
}
