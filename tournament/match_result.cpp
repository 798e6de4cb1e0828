/*
 * Converts a match between its table row, the JSON a field publishes and the record file on disk.
 * The writer and the parser share their member names and time format, so a change to one needs the
 * same change in the other. The central table uses both, also for its archive lines, which means
 * that a stricter parser would drop results already kept.
 */
#include "tournament/match_result.h"

#include "common/match_state.h"
#include "console/match_record_reader.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int longest_id = 200;

// Refuses where a clamp would hide a bad count. 2.5 is not whole, so `toInt(-1)` gives -1, which
// differs from 2.5; -1 itself passes that comparison and is caught by the test for negatives; a
// number in quotes is not a double.
std::optional<int> count_in(const QJsonObject &object, const char *key, int highest) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || value.toDouble() != value.toInt(-1) || value.toInt() < 0 ||
        value.toInt() > highest) {
        return std::nullopt;
    }
    return value.toInt();
}

} // namespace

// The explicit offset makes the text carry it; a local time would be written without one and read
// differently in another time zone.
QString payload_time_text(const QDateTime &time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QByteArray result_payload(const MatchRow &result) {
    const QJsonObject object{
        {QStringLiteral("match_id"), result.match_id},
        {QStringLiteral("field"), result.field},
        {QStringLiteral("started"), payload_time_text(result.started)},
        {QStringLiteral("ended"), payload_time_text(result.ended)},
        {QStringLiteral("team1"), result.names[0]},
        {QStringLiteral("team2"), result.names[1]},
        {QStringLiteral("score1"), result.scores[0]},
        {QStringLiteral("score2"), result.scores[1]},
        {QStringLiteral("result"), result.result()},
        {QStringLiteral("goals"), result.goals},
        {QStringLiteral("undone"), result.undone},
        {QStringLiteral("status"), match_status_name(result.status)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<MatchRow> parse_result_payload(const QByteArray &payload) {
    const QJsonObject object = QJsonDocument::fromJson(payload).object();
    MatchRow result;
    result.match_id = tidy_text(object.value(QStringLiteral("match_id")).toString(), longest_id);
    result.field = tidy_team_name(object.value(QStringLiteral("field")).toString());
    result.started = QDateTime::fromString(object.value(QStringLiteral("started")).toString(),
                                           Qt::ISODateWithMs);
    result.ended =
        QDateTime::fromString(object.value(QStringLiteral("ended")).toString(), Qt::ISODateWithMs);
    result.names = {tidy_team_name(object.value(QStringLiteral("team1")).toString()),
                    tidy_team_name(object.value(QStringLiteral("team2")).toString())};
    const QString status = object.value(QStringLiteral("status")).toString();
    // Only these two names are accepted: an unfinished match is refused below, however well formed
    // the rest is.
    if (status == match_status_name(MatchStatus::complete)) {
        result.status = MatchStatus::complete;
    } else if (status == match_status_name(MatchStatus::reset)) {
        result.status = MatchStatus::reset;
    }
    const auto score1 = count_in(object, "score1", highest_score);
    const auto score2 = count_in(object, "score2", highest_score);
    // Goals count both teams together, hence twice the highest score of one.
    const auto goals = count_in(object, "goals", 2 * highest_score);
    const auto undone = count_in(object, "undone", 100000);
    if (result.match_id.isEmpty() || !result.started.isValid() || !result.ended.isValid() ||
        result.status == MatchStatus::unfinished || !score1 || !score2 || !goals || !undone) {
        return std::nullopt;
    }
    result.scores = {*score1, *score2};
    result.goals = *goals;
    result.undone = *undone;
    return result;
}

// A reset match counts as ended here and gives a result, as a complete one does.
std::optional<UnsentResult> unsent_result_of_record(const QString &record, const QString &field) {
    QStringList notes;
    std::optional<MatchRow> result = read_match_row(record, notes);
    if (!result || result->status == MatchStatus::unfinished) {
        return std::nullopt;
    }
    // The record's own field wins, so a record made under another name keeps it.
    if (result->field.isEmpty()) {
        result->field = field;
    }
    return UnsentResult{result->match_id, result_payload(*result)};
}
