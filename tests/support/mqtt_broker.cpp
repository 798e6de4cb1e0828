/*
 * Runs a mosquitto process for a test and records what a client of it hears. start() writes the
 * configuration anew, launches the broker and probes its port until a connection succeeds.
 * require_login() has to come first, because the presence of a password file decides which access
 * lines are written. TopicRecorder listens through an MqttLink of its own and fills its list from
 * that link's signals.
 */
#include "tests/support/mqtt_broker.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

#include <utility>

namespace test_support {

MqttBroker::MqttBroker(QString host, quint16 port) : host_(std::move(host)), port_(port) {
    // The configuration sends the log to stderr; merging the channels lets a plain readAll() fetch
    // it together with anything printed on stdout.
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

MqttBroker::~MqttBroker() {
    stop();
}

bool MqttBroker::require_login(const QString &user, const QString &password) {
    // The path stays set, so each later start(), a restart included, writes the configuration that
    // turns anonymous clients away.
    password_file_ = dir_.filePath(QStringLiteral("passwords"));
    QProcess tool;
    tool.start(QStringLiteral("mosquitto_passwd"),
               {QStringLiteral("-c"), QStringLiteral("-b"), password_file_, user, password});
    // waitForFinished() is also false when the tool could not be started. The exit status is
    // checked before the code, which means nothing after a crash.
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

bool MqttBroker::start(int timeout_ms) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    const QString config = dir_.filePath(QStringLiteral("mosquitto.conf"));
    QByteArray text = "listener " + QByteArray::number(port_) + ' ' + host_.toUtf8() +
                      "\npersistence false\nlog_dest stderr\nlog_type all\n";
    // Started by root, the broker would become the user "mosquitto", who cannot read the
    // test's private folder.
    if (const passwd *user = ::getpwuid(::geteuid())) {
        text += "user " + QByteArray(user->pw_name) + "\n";
    }
    text += password_file_.isEmpty()
                ? QByteArray("allow_anonymous true\n")
                : "allow_anonymous false\npassword_file " + password_file_.toUtf8() + '\n';
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        error_ = QStringLiteral("cannot write ") + config;
        return false;
    }
    // Closing flushes the buffered text to the file before the broker is started and reads it.
    file.close();
    // Debian's broker lies outside the user's PATH.
    const QString program = QFile::exists(QStringLiteral("/usr/sbin/mosquitto"))
                                ? QStringLiteral("/usr/sbin/mosquitto")
                                : QStringLiteral("mosquitto");
    process_.start(program, {QStringLiteral("-c"), config});
    if (!process_.waitForStarted(timeout_ms)) {
        error_ = QStringLiteral("mosquitto did not start: ") + process_.errorString();
        return false;
    }
    // Listening gets a fresh allowance after the process has started, so the whole call can last
    // about twice timeout_ms.
    const QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(host_, port_);
        if (probe.waitForConnected(200)) {
            return true;
        }
        // A broker that has already exited, say over a port in use, will not listen any more, so
        // the rest of the time is not waited out.
        if (process_.state() != QProcess::Running) {
            break;
        }
        QTest::qWait(50);
    }
    error_ = QStringLiteral("mosquitto does not listen on %1:%2: %3")
                 .arg(host_)
                 .arg(port_)
                 .arg(QString::fromUtf8(process_.readAll()));
    return false;
}

void MqttBroker::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Takes in the last output of this run before a later start() reuses the process object; log_
    // goes on growing across restarts.
    log();
}

QString MqttBroker::url() const {
    return QStringLiteral("mqtt://%1:%2").arg(host_).arg(port_);
}

QByteArray MqttBroker::log() {
    if (process_.isOpen()) {
        log_ += process_.readAll();
    }
    return log_;
}

TopicRecorder::TopicRecorder(const MqttBroker &broker, const QString &filter)
    : link_(QStringLiteral("test-recorder-%1").arg(QRandomGenerator::global()->generate()),
            broker.address(), QString(), QString()) {
    // The filter and both handlers are in place before the link starts, so neither an early
    // message nor the subscribed signal is missed.
    link_.subscribe(filter);
    connect(&link_, &MqttLink::message_received, this, [this](const MqttLink::Message &message) {
        heard_.append({message, QDateTime::currentMSecsSinceEpoch()});
    });
    connect(&link_, &MqttLink::subscribed, this, [this] { subscribed_ = true; });
    link_.start();
}

bool TopicRecorder::wait_until_subscribed(int timeout_ms) {
    // qWaitFor() processes events while it waits. The flag is never reset, so a call after the
    // first subscription returns at once.
    return QTest::qWaitFor([this] { return subscribed_; }, timeout_ms);
}

QList<QByteArray> TopicRecorder::payloads(const QString &topic) const {
    QList<QByteArray> found;
    for (const Heard &heard : heard_) {
        // The topic is compared literally: a wildcard such as "a/#" matches nothing here, even if
        // the recorder subscribed with it.
        if (heard.message.topic == topic) {
            found.append(heard.message.payload);
        }
    }
    return found;
}

} // namespace test_support
