#include "tournament/tournament_payloads.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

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
    if ((status != QLatin1String("online") && status != QLatin1String("offline")) ||
        !run.isString()) {
        return std::nullopt;
    }
    return Presence{status == QLatin1String("online"), run.toString()};
}

QByteArray ack_payload(const QString &match_id) {
    return text_of({{QStringLiteral("match_id"), match_id}});
}

QString acknowledged_match(const QByteArray &payload) {
    return object_of(payload).value(QStringLiteral("match_id")).toString();
}
