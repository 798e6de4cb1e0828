#include "console/match_record_reader.h"

#include "common/regular_file.h"
#include "console/record_line.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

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

// The lines of one record file that can be read, in order; each line left out, and a file
// that cannot be read at all, is named in `notes`.
std::vector<RecordLine> record_lines(const QString &path, QStringList &notes) {
    std::vector<RecordLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        notes.append(
            QStringLiteral("match record %1 cannot be read: %2").arg(path, file.errorString()));
        return lines;
    }
    if (file.size() > largest_record_bytes) {
        notes.append(QStringLiteral("match record %1 is too large to be a match record "
                                    "and was left out")
                         .arg(path));
        return lines;
    }
    int number = 0;
    while (!file.atEnd()) {
        const std::optional<QByteArray> text = read_line_up_to(file, longest_line_bytes);
        ++number;
        if (!text) {
            notes.append(QStringLiteral("match record %1: line %2 is longer than %3 KB "
                                        "and was left out")
                             .arg(path)
                             .arg(number)
                             .arg(longest_line_bytes / 1024));
            continue;
        }
        if (text->trimmed().isEmpty()) {
            continue;
        }
        auto line = parse_record_line(*text);
        if (!line) {
            notes.append(QStringLiteral("match record %1: line %2 is damaged and was left out")
                             .arg(path)
                             .arg(number));
            continue;
        }
        lines.push_back(std::move(*line));
    }
    return lines;
}

// The record files of `folder`, in the order their matches began.
QStringList record_files(const QString &folder) {
    QStringList files;
    for (const QFileInfo &info :
         QDir(folder).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files)) {
        files.append(info.filePath());
    }
    std::sort(files.begin(), files.end(), begun_before);
    return files;
}

// The names the record gave last; none in the record of a program that wrote no names.
std::optional<TeamNames> last_names(const std::vector<RecordLine> &lines) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->names) {
            return line->names;
        }
    }
    return std::nullopt;
}

// The line that ended the match: its last end, which a correction of the result after the
// whistle writes again, else its reset; none while it is unfinished.
const RecordLine *final_line(const std::vector<RecordLine> &lines) {
    const RecordLine *ending = nullptr;
    for (const RecordLine &line : lines) {
        if (ends_the_match(line.event)) {
            ending = &line;
        }
    }
    return ending;
}

// The match of one record file, or nothing when it holds no line of a record.
std::optional<PlayedMatch> played_match(const QString &path) {
    QStringList unused_notes;
    const std::vector<RecordLine> lines = record_lines(path, unused_notes);
    if (lines.empty()) {
        return std::nullopt;
    }
    const RecordLine *ending = final_line(lines);
    const RecordLine &latest = ending ? *ending : lines.back();
    PlayedMatch match{lines.front().time.toLocalTime(),
                      latest.moment.team1,
                      latest.moment.team2,
                      {},
                      last_names(lines).value_or(TeamNames{})};
    if (latest.event == MatchEvent::reset) {
        match.outcome = QStringLiteral("reset");
    } else if (latest.event == MatchEvent::end) {
        match.outcome = match.team1 > match.team2   ? QStringLiteral("team1")
                        : match.team1 < match.team2 ? QStringLiteral("team2")
                                                    : QStringLiteral("draw");
    }
    return match;
}

// The row of one record file's match, or nothing when it holds no line of a record.
std::optional<MatchRow> match_row(const QString &path, const std::vector<RecordLine> &lines) {
    if (lines.empty()) {
        return std::nullopt;
    }
    MatchRow row;
    const auto start = std::find_if(lines.begin(), lines.end(), [](const RecordLine &line) {
        return line.event == MatchEvent::start;
    });
    if (start != lines.end()) {
        row.match_id = start->match_id;
        row.field = start->field;
    }
    // Records written before matches had ids: the file's name is unique in its folder.
    if (row.match_id.isEmpty()) {
        row.match_id = QFileInfo(path).completeBaseName();
    }
    row.started = lines.front().time;
    row.names = last_names(lines).value_or(TeamNames{});
    std::vector<CountedGoal> goals;
    MatchMoment before;
    for (const RecordLine &line : lines) {
        follow_goals(goals, line, before);
        if (line.event == MatchEvent::undo_goal || line.event == MatchEvent::undo_score) {
            ++row.undone;
        }
        before = line.moment;
    }
    row.goals = static_cast<int>(goals.size());
    const RecordLine *ending = final_line(lines);
    const RecordLine &latest = ending ? *ending : lines.back();
    row.scores = {latest.moment.team1, latest.moment.team2};
    if (ending) {
        row.status = ending->event == MatchEvent::end ? MatchStatus::complete : MatchStatus::reset;
        row.ended = ending->time;
    }
    return row;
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

std::optional<MatchRow> read_match_row(const QString &path, QStringList &notes) {
    return match_row(path, record_lines(path, notes));
}

MatchTableReading read_match_table(const QString &folder) {
    MatchTableReading reading;
    for (const QString &path : record_files(folder)) {
        if (auto row = read_match_row(path, reading.notes)) {
            reading.rows.push_back(std::move(*row));
        } else {
            reading.notes.append(
                QStringLiteral("match record %1 holds no line of a match and was left out")
                    .arg(path));
        }
    }
    return reading;
}

RecordReading read_last_match(const QString &folder) {
    RecordReading reading;
    const QStringList files = record_files(folder);
    if (files.isEmpty()) {
        return reading;
    }
    const QString last = files.last();
    std::vector<RecordLine> lines = record_lines(last, reading.notes);
    std::optional<RecordLine> latest;
    QDateTime begun;
    QString match_id;
    std::vector<CountedGoal> goals;
    // The match's own length, from its start; no more time can be left than that.
    int longest_left = longest_match_seconds;
    bool started = false;
    for (RecordLine &line : lines) {
        if (line.event == MatchEvent::start && !started) {
            started = true;
            longest_left = std::clamp(line.moment.seconds_left, 0, longest_match_seconds);
            match_id = line.match_id;
        }
        line.moment.seconds_left = std::clamp(line.moment.seconds_left, 0, longest_left);
        if (!begun.isValid()) {
            begun = line.time;
        }
        follow_goals(goals, line, latest ? latest->moment : MatchMoment{});
        latest = line;
    }
    // A correction after the end, its new end lost, leaves a finished match finished.
    if (latest && !final_line(lines)) {
        const LastScorer scorer = GoalHistory(goals).last_scorer();
        reading.unfinished = UnfinishedMatch{last,
                                             begun,
                                             latest->moment,
                                             static_cast<int>(scorer),
                                             std::move(goals),
                                             match_id,
                                             last_names(lines)};
    }
    return reading;
}
