#pragma once

#include "common/match_table.h"
#include "tournament/unsent_results.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// A match that ended or was reset, as a field publishes it and the central table lists it: one
// JSON object with the columns of the match table, match_id, field, started, ended (ISO 8601
// with the field's UTC offset), team1, team2 (names), score1, score2, result, goals, undone and
// status ("complete" or "reset").
QByteArray result_payload(const MatchRow &result);
// A time as a result payload writes it: to the millisecond, with the time's own UTC offset.
QString payload_time_text(const QDateTime &time);
// What a field published, checked as outside input: nothing unless every member is there and
// in its range and the match has ended; names and ids are tidied as the record's readers tidy
// them.
std::optional<MatchRow> parse_result_payload(const QByteArray &payload);

// The result of the match recorded in `record`, ready to be kept and sent; nothing when the
// record cannot be read or its match has not ended. The field is the record's, or else
// `field`.
std::optional<UnsentResult> unsent_result_of_record(const QString &record, const QString &field);
