#pragma once

#include <QByteArray>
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

// The central table's acknowledgement of a result: {"match_id":"<id>"}.
QByteArray ack_payload(const QString &match_id);
// Empty for a payload that is not one.
QString acknowledged_match(const QByteArray &payload);
