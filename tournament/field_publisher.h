#pragma once

#include "tournament/mqtt_link.h"
#include "tournament/tournament_settings.h"
#include "tournament/unsent_results.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class BoardState;

// One field of a tournament on the broker: the board's state with the field's name and the run's
// id (retained, on every change, at most `least_gap_ms` apart), each line of the match record as it
// is written, the result of each match that ends or is reset, and whether the field is online
// (retained, with the broker saying "offline" for a program that vanished). A result is kept on
// disk until the central table acknowledges it, and sent again at every connection and whenever a
// table comes online meanwhile. The match never waits for any of this.
class FieldPublisher : public QObject {
    Q_OBJECT
public:
    static constexpr int least_gap_ms = 100;

    // `field`: a name without a topic problem.
    FieldPublisher(const TournamentSettings &settings, const QString &field,
                   const BoardState &state, const QString &unsent_folder,
                   QObject *parent = nullptr);
    ~FieldPublisher() override;

    const MqttLink &link() const { return link_; }
    const QString &field() const { return field_; }
    // This run's own id, the broker's client id: the field name and a random part.
    const QString &run_id() const { return run_id_; }
    int unsent_count() const { return unsent_count_; }

    // A line of the match record as written, in the file `record`. After a line that ends the
    // match, its result goes too.
    void record_line(const QByteArray &line, const QString &record);
    // "offline", and a goodbye.
    void close();

signals:
    // The link's status or the number of unsent results changed.
    void status_changed();

private:
    void state_changed();
    void publish_state();
    void send_unsent();
    void take_message(const MqttLink::Message &message);
    void count_unsent();
    QByteArray presence(bool online) const;
    QByteArray state_payload() const;

    QString field_;
    QString run_id_;
    const BoardState &state_;
    UnsentResults unsent_;
    int unsent_count_ = 0;
    MqttLink link_;
    QTimer gap_timer_;
    QElapsedTimer since_state_;
};
