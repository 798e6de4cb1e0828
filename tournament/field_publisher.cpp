/*
 * Publishes one field to the broker: its presence, its board state, its record lines and its match
 * results. States are throttled and simply dropped while the link is down, since the next
 * connection sends the current one. Results take a slower path: each is stored first, then
 * published, and stays stored until an acknowledgement comes back. Everything starts from signals
 * of the board, the link and the gap timer, apart from the record lines, which the caller hands
 * in.
 */
#include "tournament/field_publisher.h"

#include "common/board_state.h"
#include "console/match_record.h"
#include "tournament/match_result.h"
#include "tournament/tournament_payloads.h"
#include "tournament/tournament_topics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <iostream>

using tournament_topics::Kind;

namespace {

QString new_run_id(const QString &field) {
    // Two programs started with the same field name must not knock each other off the broker,
    // which keeps one connection per client id.
    return QStringLiteral("vexlo-%1-%2")
        .arg(field)
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

std::optional<MatchEvent> event_of(const QByteArray &line) {
    return event_named(
        QJsonDocument::fromJson(line).object().value(QStringLiteral("event")).toString());
}

} // namespace

// `run_id_` must be declared before `link_`: it is the client id, and the will built here by
// `presence(false)` carries it too. The will has to be given now because the broker learns it at
// connection.
FieldPublisher::FieldPublisher(const TournamentSettings &settings, const QString &field,
                               const BoardState &state, const QString &unsent_folder,
                               QObject *parent)
    : QObject(parent), field_(field), run_id_(new_run_id(field)), state_(state),
      unsent_(unsent_folder),
      link_(run_id_, *settings.broker, settings.user, settings.password,
            MqttLink::Message{tournament_topics::field_topic(field, Kind::online), presence(false),
                              true}) {
    // Counts results left on disk by an earlier run, before the first connection sends them.
    count_unsent();
    gap_timer_.setSingleShot(true);
    connect(&gap_timer_, &QTimer::timeout, this, &FieldPublisher::publish_state);
    connect(&state_, &BoardState::changed, this, &FieldPublisher::state_changed);
    connect(&link_, &MqttLink::status_changed, this, &FieldPublisher::status_changed);
    connect(&link_, &MqttLink::message_received, this, &FieldPublisher::take_message);
    // Runs at every connection, not just the first. The presence goes before the state and the
    // results, and the state skips the gap because nothing sent earlier can be relied on to be
    // current.
    connect(&link_, &MqttLink::connected, this, [this] {
        link_.publish(tournament_topics::field_topic(field_, Kind::online), presence(true), true);
        publish_state();
        send_unsent();
    });
    link_.subscribe(tournament_topics::ack_topic(field_));
    link_.subscribe(QLatin1String(tournament_topics::central_online));
    // The timer must be running before `state_changed` first asks how long ago the last state went
    // out.
    since_state_.start();
    link_.start();
}

FieldPublisher::~FieldPublisher() {
    close();
}

// An orderly goodbye makes the broker discard the will, so the "offline" must be sent explicitly
// or the retained "online" would stay.
void FieldPublisher::close() {
    link_.close(
        MqttLink::Message{tournament_topics::field_topic(field_, Kind::online), presence(false)});
}

QByteArray FieldPublisher::presence(bool online) const {
    return presence_payload({online, run_id_});
}

QByteArray FieldPublisher::state_payload() const {
    // The board's own snapshot, and whose it is: the central table tells two programs that
    // claim one field apart by their runs.
    QJsonObject state = state_.json();
    state.insert(QStringLiteral("field"), field_);
    state.insert(QStringLiteral("run"), run_id_);
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

// With the last state sent 30 ms ago, the timer is set to 70 ms and further changes until then
// return at once. The payload is built when the timer fires, so it holds the latest of them.
void FieldPublisher::state_changed() {
    if (gap_timer_.isActive()) {
        return;
    }
    const qint64 since = since_state_.elapsed();
    if (since >= least_gap_ms) {
        publish_state();
    } else {
        gap_timer_.start(static_cast<int>(least_gap_ms - since));
    }
}

void FieldPublisher::publish_state() {
    // A connection can bring us here while the timer is pending; left running, it would send the
    // same state again.
    gap_timer_.stop();
    // While the broker is away the state is not kept: the one of the moment goes on connecting.
    if (link_.publish(tournament_topics::field_topic(field_, Kind::state), state_payload(), true)) {
        since_state_.restart();
    }
}

void FieldPublisher::record_line(const QByteArray &line, const QString &record) {
    link_.publish(tournament_topics::field_topic(field_, Kind::event), line, false);
    const std::optional<MatchEvent> event = event_of(line);
    if (!event || !ends_the_match(*event)) {
        return;
    }
    // The result is read from the record file, not from `line`, so the line must already be
    // written there.
    const std::optional<UnsentResult> result = unsent_result_of_record(record, field_);
    if (!result) {
        return;
    }
    // Kept before it is published: if the link is down the publish does nothing, and the stored
    // copy goes out at the next connection. A failure to keep it still leaves the one attempt
    // below.
    if (!unsent_.keep(*result)) {
        std::cerr << "vexlo-cup: tournament: the result of the match could not be kept until "
                     "the central table has it: "
                  << unsent_.error().toStdString() << std::endl;
    }
    count_unsent();
    link_.publish(tournament_topics::field_topic(field_, Kind::result), result->payload, false);
}

// Sending a result does not remove it; only an acknowledgement does. Repeats do no harm, as the
// central table acknowledges a result it already has without listing it twice.
void FieldPublisher::send_unsent() {
    for (const UnsentResult &result : unsent_.all()) {
        link_.publish(tournament_topics::field_topic(field_, Kind::result), result.payload, false);
    }
}

void FieldPublisher::take_message(const MqttLink::Message &message) {
    if (message.topic == QLatin1String(tournament_topics::central_online)) {
        // A table that has just come online missed what was sent before; one that was there when
        // we connected, retained, has had it.
        const std::optional<Presence> table = parse_presence(message.payload);
        if (!message.retained && table && table->online) {
            send_unsent();
        }
        return;
    }
    if (message.topic == tournament_topics::ack_topic(field_)) {
        const std::optional<Acknowledgement> ack = parse_acknowledgement(message.payload);
        // A corrected result has the same id and a later end, so the id alone could not tell which
        // of the two the table has.
        if (ack && unsent_.acknowledge(ack->match_id, ack->ended)) {
            count_unsent();
        }
    }
}

void FieldPublisher::count_unsent() {
    const int count = unsent_.count();
    if (count != unsent_count_) {
        unsent_count_ = count;
        emit status_changed();
    }
}
