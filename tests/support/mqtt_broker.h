#pragma once

#include "tournament/mqtt_link.h"

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace test_support {

// A private message broker for one test: Debian's mosquitto with a configuration of its own
// in a temporary folder, listening on `host`:`port` only, keeping nothing on disk between its
// runs. Anonymous clients are let in unless require_login() named the one user it takes.
class MqttBroker {
public:
    MqttBroker(QString host, quint16 port);
    ~MqttBroker();
    MqttBroker(const MqttBroker &) = delete;
    MqttBroker &operator=(const MqttBroker &) = delete;

    // Before start(): only this user, with this password, gets in.
    bool require_login(const QString &user, const QString &password);
    // Starts it and waits until it takes connections; again after stop() for a restart.
    // False, with the reason in error_text().
    bool start(int timeout_ms = 10000);
    void stop();
    bool is_running() const { return process_.state() == QProcess::Running; }
    QString url() const;
    BrokerAddress address() const { return {host_, port_}; }
    QString error_text() const { return error_; }
    // What the broker itself logged so far.
    QByteArray log();

private:
    QString host_;
    quint16 port_;
    QTemporaryDir dir_;
    QString password_file_;
    QProcess process_;
    QByteArray log_;
    QString error_;
};

// Every message of a topic filter as a client of the broker hears it, with the moment it
// arrived on the test's clock.
class TopicRecorder : public QObject {
    Q_OBJECT
public:
    struct Heard {
        MqttLink::Message message;
        qint64 at_ms; // QDateTime::currentMSecsSinceEpoch() when it came
    };

    TopicRecorder(const MqttBroker &broker, const QString &filter);

    // Until the broker has taken the subscription.
    bool wait_until_subscribed(int timeout_ms = 10000);
    const QList<Heard> &heard() const { return heard_; }
    // The payloads heard on `topic`, in order.
    QList<QByteArray> payloads(const QString &topic) const;
    void clear() { heard_.clear(); }
    MqttLink &link() { return link_; }

private:
    MqttLink link_;
    QList<Heard> heard_;
    bool subscribed_ = false;
};

} // namespace test_support
