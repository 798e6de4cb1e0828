/*
 * Collects the results that the fields send through the broker and offers them as a web page and a
 * JSON feed. Each message goes from the link into the table, which says whether to acknowledge it
 * and whether the feed has changed. Presence messages on the central topic carry this run's id and
 * tell the fields whether the table is there.
 */
#include "tournament/central_results.h"

#include "tournament/tournament_payloads.h"
#include "tournament/tournament_topics.h"

#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <iostream>

// Compiled into the core library; registered before its first use, outside any namespace as
// Qt's registration needs.
static void register_results_page() {
    // The static local makes the registration run once, however many CentralResults are created.
    static const bool registered = [] {
        Q_INIT_RESOURCE(results_page);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

QString broker_status_name(BrokerStatus status) {
    switch (status) {
    case BrokerStatus::connected:
        return QStringLiteral("connected");
    case BrokerStatus::refused:
        return QStringLiteral("refused");
    case BrokerStatus::connecting:
        break;
    }
    return QStringLiteral("connecting");
}

} // namespace

// The run id ends in eight hexadecimal digits padded with zeros, so 0x2a gives
// "vexlo-central-0000002a". It names this run both to the link and in its presence messages. The
// signals are connected before link_.start(), so that nothing the link reports after starting is
// missed.
CentralResults::CentralResults(const TournamentSettings &settings, const QString &archive,
                               QObject *parent)
    : LiveFeed(parent),
      run_id_(QStringLiteral("vexlo-central-%1")
                  .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))),
      table_(archive), link_(run_id_, *settings.broker, settings.user, settings.password,
                             MqttLink::Message{QLatin1String(tournament_topics::central_online),
                                               presence_payload({false, run_id_}), true}) {
    register_results_page();
    if (!table_.archive_error().isEmpty()) {
        std::cerr << "vexlo-cup: " << table_.archive_error().toStdString() << std::endl;
    }
    connect(&link_, &MqttLink::message_received, this, &CentralResults::take_message);
    connect(&link_, &MqttLink::status_changed, this, &LiveFeed::changed);
    // Subscribed first: the fields answer the table's presence with what it missed.
    connect(&link_, &MqttLink::subscribed, this, [this] {
        link_.publish(QLatin1String(tournament_topics::central_online),
                      presence_payload({true, run_id_}), true);
    });
    link_.subscribe(QLatin1String(tournament_topics::all_fields));
    link_.start();
}

CentralResults::~CentralResults() {
    // Withdraws the presence even when the owner has not called close() itself.
    close();
}

void CentralResults::close() {
    link_.close(MqttLink::Message{QLatin1String(tournament_topics::central_online),
                                  presence_payload({false, run_id_})});
}

void CentralResults::take_message(const MqttLink::Message &message) {
    const CentralTable::Taken taken = table_.take(message.topic, message.payload);
    // An empty field name means there is nothing to acknowledge. The table has already taken the
    // message at this point, so the acknowledgement follows its verdict.
    if (!taken.acknowledge_field.isEmpty()) {
        link_.publish(tournament_topics::ack_topic(taken.acknowledge_field),
                      ack_payload(taken.match_id, taken.ended), false);
    }
    const QString archive_error = table_.archive_error();
    // The same error is printed once, not for every message that meets it.
    if (!archive_error.isEmpty() && archive_error != told_archive_error_) {
        // Not acknowledged: the field keeps it and sends it again.
        std::cerr << "vexlo-cup: results not kept: " << archive_error.toStdString() << std::endl;
    }
    // Stored even when empty, so an error that clears up and later returns is printed again.
    told_archive_error_ = archive_error;
    if (taken.changed) {
        emit changed();
    }
}

QByteArray CentralResults::page() const {
    // Read from the resources compiled into the program, which the constructor registers; without
    // that the open fails and the short substitute page is served.
    QFile file(QStringLiteral(":/results/page.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        return "<!DOCTYPE html><title>AI Vexlo Cup results</title><p>The page is missing.</p>";
    }
    return file.readAll();
}

QByteArray CentralResults::feed_text() const {
    QJsonObject feed = table_.json();
    // The link's state is not part of the table, so it is added at each call and shows the
    // connection as it is at that moment.
    feed.insert(QStringLiteral("broker"), broker_status_name(link_.status()));
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}
