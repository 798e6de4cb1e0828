#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The small messages of a tournament besides the board's state and the match record's lines.

// On .../online, retained: {"status":"online","run":"<run id>"}, and "offline" as the will.
// The run id tells two programs that claim one field apart.
struct Presence {
    bool online = false;
    QString run;
};
QByteArray presence_payload(const Presence &presence);
// Nothing for a payload that is not one.
std::optional<Presence> parse_presence(const QByteArray &payload);

// The central table's acknowledgement of a result: {"match_id":"<id>","ended":"<time>"}, with
// the end of the result it keeps for the match, written as in the result. A table older than
// the corrections after a match's end sends no `ended`.
struct Acknowledgement {
    QString match_id;
    QDateTime ended; // invalid when the table named none
};
// An invalid `ended` is left out, as an older table sends it.
QByteArray ack_payload(const QString &match_id, const QDateTime &ended = {});
// Nothing for a payload that is not one: no id, or an `ended` that is not a time.
std::optional<Acknowledgement> parse_acknowledgement(const QByteArray &payload);
