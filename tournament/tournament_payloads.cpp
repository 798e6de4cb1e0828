/*
 * Turns presence messages and acknowledgements into compact JSON and back. Writer and parser of
 * each message must agree on the key names, and a parser gives nothing rather than a half-filled
 * value.
 */
#include "tournament/tournament_payloads.h"

#include "tournament/match_result.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Bytes that are not JSON, or JSON that is not an object, give an empty object; the parsers then
// reject it for its missing values.
QJsonObject object_of(const QByteArray &payload) {
    return QJsonDocument::fromJson(payload).object();
}

QByteArray text_of(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray presence_payload(const Presence &presence) {
    return text_of({
        {QStringLiteral("status"),
         presence.online ? QStringLiteral("online") : QStringLiteral("offline")},
        {QStringLiteral("run"), presence.run},
    });
}

std::optional<Presence> parse_presence(const QByteArray &payload) {
    const QJsonObject object = object_of(payload);
    const QString status = object.value(QStringLiteral("status")).toString();
    const QJsonValue run = object.value(QStringLiteral("run"));
    // The status must be exactly one of the two words. A missing run is refused, but an empty
    // string passes.
    if ((status != QLatin1String("online") && status != QLatin1String("offline")) ||
        !run.isString()) {
        return std::nullopt;
    }
    return Presence{status == QLatin1String("online"), run.toString()};
}

QByteArray ack_payload(const QString &match_id, const QDateTime &ended) {
    QJsonObject ack{{QStringLiteral("match_id"), match_id}};
    if (ended.isValid()) {
        ack.insert(QStringLiteral("ended"), payload_time_text(ended));
    }
    return text_of(ack);
}

std::optional<Acknowledgement> parse_acknowledgement(const QByteArray &payload) {
    const QJsonObject object = object_of(payload);
    Acknowledgement ack{object.value(QStringLiteral("match_id")).toString(), {}};
    // One check for three cases: a missing id, one that is not a string and an empty one all read
    // as empty.
    if (ack.match_id.isEmpty()) {
        return std::nullopt;
    }
    // Only a missing key means that no time was named. A null is present, reads as an empty text
    // and is refused below.
    if (object.contains(QStringLiteral("ended"))) {
        // Read as the table reads a result's end.
        ack.ended = QDateTime::fromString(object.value(QStringLiteral("ended")).toString(),
                                          Qt::ISODateWithMs);
        if (!ack.ended.isValid()) {
            return std::nullopt;
        }
    }
    return ack;
}
