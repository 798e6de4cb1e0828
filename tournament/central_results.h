#pragma once

#include "console/live_feed.h"
#include "tournament/central_table.h"
#include "tournament/mqtt_link.h"
#include "tournament/tournament_settings.h"

#include <QObject>
#include <QString>

// The central table on the broker: it hears every field, acknowledges each result once it is
// kept, and says it is online (retained, the broker's will saying offline), so that fields
// send it what they could not hand over before. It is also the live page's feed.
class CentralResults : public LiveFeed {
    Q_OBJECT
public:
    CentralResults(const TournamentSettings &settings, const QString &archive,
                   QObject *parent = nullptr);
    ~CentralResults() override;

    const CentralTable &table() const { return table_; }
    const MqttLink &link() const { return link_; }
    const QString &run_id() const { return run_id_; }
    void close();

    // LiveFeed: the results page, and the table with the broker's status.
    QByteArray page() const override;
    QByteArray feed_text() const override;

private:
    void take_message(const MqttLink::Message &message);

    QString run_id_;
    CentralTable table_;
    MqttLink link_;
    QString told_archive_error_;
};
