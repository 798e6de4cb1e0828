#pragma once

#include "camera/reconnect_policy.h"
#include "tournament/tournament_settings.h"

#include <QByteArray>
#include <QHostInfo>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

struct mosquitto;
struct mosquitto_message;
class QSocketNotifier;

// How the link to the broker stands, as a page shows it.
enum class BrokerStatus {
    connecting, // trying, or waiting to try again: the broker is down, unknown or dropped us
    connected,
    refused, // the broker turned the login down; tried again all the same, less often
};

// One client connection to the broker, driven from the Qt event loop: the library's socket is
// watched by socket notifiers and its keep-alive runs on a timer, so nothing ever waits for the
// network. A host name is looked up in the background first. A link that fails or drops is
// tried again after a pause that doubles with each failure.
class MqttLink : public QObject {
    Q_OBJECT
public:
    struct Message {
        QString topic;
        QByteArray payload;
        bool retained = false; // a retained message, handed over because we subscribed
    };

    static constexpr int keepalive_s = 10;

    // `will`: published, retained, by the broker when the link breaks without a goodbye.
    MqttLink(const QString &client_id, const BrokerAddress &broker, const QString &user,
             const QString &password, const std::optional<Message> &will = std::nullopt,
             QObject *parent = nullptr);
    ~MqttLink() override;

    void start();
    // Made again at every connection, at QoS 1.
    void subscribe(const QString &filter);
    // QoS 1. False while not connected: nothing is kept for later.
    bool publish(const QString &topic, const QByteArray &payload, bool retain);
    // Publishes `last` (retained) and says goodbye; nothing is tried again after.
    void close(const std::optional<Message> &last = std::nullopt);

    BrokerStatus status() const { return status_; }
    // Why it is not connected; empty while it is.
    QString cause() const { return cause_; }
    const BrokerAddress &broker() const { return broker_; }

signals:
    void status_changed();
    // The subscriptions are made; whatever should be there on connecting goes now.
    void connected();
    void message_received(const MqttLink::Message &message);
    // The broker took a subscription.
    void subscribed();

private:
    static void on_connect(mosquitto *client, void *self, int code);
    static void on_disconnect(mosquitto *client, void *self, int code);
    static void on_message(mosquitto *client, void *self, const mosquitto_message *message);
    static void on_subscribe(mosquitto *client, void *self, int id, int count, const int *granted);

    void resolve();
    void host_found(const QHostInfo &info);
    void connect_to(const QString &address);
    void broke(const QString &cause);
    void set_status(BrokerStatus status, const QString &cause);
    void read_ready();
    void write_ready();
    void housekeeping();
    // Follows the library's socket after each call into it.
    void watch_socket();
    void drop_notifiers();

    mosquitto *client_;
    BrokerAddress broker_;
    QStringList subscriptions_;
    BrokerStatus status_ = BrokerStatus::connecting;
    QString cause_;
    ReconnectPolicy pauses_;
    QTimer retry_timer_;
    QTimer housekeeping_timer_;
    int lookup_id_ = -1;
    int watched_socket_ = -1;
    QSocketNotifier *reader_ = nullptr;
    QSocketNotifier *writer_ = nullptr;
    bool trying_ = false; // a connection is being made or stands
    bool closed_ = false;
};
