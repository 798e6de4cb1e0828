/*
 * Turns one JSON line of a match record into a checked RecordLine, and keeps a list of counted
 * goals in step with such lines. Parsing refuses the whole line when a check fails, so a goal, a
 * score or an undo that comes through has a team of 1 or 2. The goals are to be followed in the
 * record's order, since an undo takes from the end of the list.
 */
#include "console/record_line.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int highest_score = 99;

bool is_score(const QJsonValue &value) {
    // toInt(-1) gives -1 for a fraction, so 2.5 fails the comparison; -1 itself passes it and is
    // stopped by the lower bound.
    return value.isDouble() && value.toDouble() == value.toInt(-1) && value.toInt() >= 0 &&
           value.toInt() <= highest_score;
}

int score_of(const MatchMoment &moment, int team) {
    return team == 1 ? moment.team1 : moment.team2;
}

// Text that stands in a table or on a page: a name's rules hold for all of it.
QString text_of(const QJsonObject &object, const char *key) {
    return tidy_team_name(object.value(QLatin1String(key)).toString());
}

} // namespace

std::optional<RecordLine> parse_record_line(const QByteArray &text) {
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
    RecordLine line{*event, {left.toInt(), team1.toInt(), team2.toInt()}, 0, time, {}, {}, {}};
    // The word under "undid" settles which undo this is: "score" turns it into undo_score, "goal"
    // leaves it, and anything else refuses the line.
    if (*event == MatchEvent::undo_goal) {
        const QString undid = object.value(QStringLiteral("undid")).toString();
        if (undid == QLatin1String("score")) {
            line.event = MatchEvent::undo_score;
        } else if (undid != QLatin1String("goal")) {
            return std::nullopt;
        }
    }
    // *event is still undo_goal even where line.event became undo_score, so both undos need a team
    // here.
    if (*event == MatchEvent::goal || *event == MatchEvent::score ||
        *event == MatchEvent::undo_goal) {
        line.team = object.value(QStringLiteral("team")).toInt();
        if (line.team != 1 && line.team != 2) {
            return std::nullopt;
        }
    }
    if (*event == MatchEvent::start) {
        // Longer than any the record writes, but not without bound.
        line.match_id = tidy_text(object.value(QStringLiteral("match_id")).toString(), 200);
        line.field = text_of(object, "field");
    }
    const bool names_given = object.contains(QStringLiteral("team1_name")) ||
                             object.contains(QStringLiteral("team2_name"));
    // One name given is enough to set both; the absent one is tidied from an empty string.
    if (names_given && (*event == MatchEvent::start || *event == MatchEvent::names)) {
        line.names = TeamNames{text_of(object, "team1_name"), text_of(object, "team2_name")};
    }
    return line;
}

void follow_goals(std::vector<CountedGoal> &goals, const RecordLine &line,
                  const MatchMoment &before) {
    const Team team = line.team == 2 ? Team::team2 : Team::team1;
    switch (line.event) {
    case MatchEvent::goal:
        goals.push_back({team, MatchEvent::goal});
        break;
    case MatchEvent::score:
        // A score set by hand from 2 to 3 adds a goal; from 3 to 2, or left at 3, it adds none.
        if (score_of(line.moment, line.team) > score_of(before, line.team)) {
            goals.push_back({team, MatchEvent::score});
        }
        break;
    case MatchEvent::undo_goal:
    case MatchEvent::undo_score:
        // An undo may come with no goal standing, and pop_back on an empty vector is undefined.
        if (!goals.empty()) {
            goals.pop_back();
        }
        break;
    default:
        break;
    }
}
