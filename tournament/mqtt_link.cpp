/*
 * Runs a mosquitto client inside the Qt event loop, without a thread of its own. A try goes from
 * `resolve` through an optional host lookup to `connect_to`; socket notifiers and a one-second
 * timer then drive the library, whose callbacks come back as signals. Every failure ends in
 * `broke`, which sets the status and starts the retry timer that leads to `resolve` again. After
 * library calls that may open, close or fill the socket, `watch_socket` must run so that the
 * notifiers match it.
 */
#include "tournament/mqtt_link.h"

#include <QHostAddress>
#include <QSocketNotifier>

#include <mosquitto.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

// The library must be initialised before its first use, and a static local does that once however
// many links are made.
void init_library() {
    static const bool initialised = [] {
        mosquitto_lib_init();
        return true;
    }();
    Q_UNUSED(initialised);
}

LinkLimits broker_pauses() {
    LinkLimits limits;
    // A broker restarted between two matches is back within seconds; one that is off is
    // asked again every half minute.
    limits.first_pause_ms = 1000;
    limits.longest_pause_ms = 30000;
    return limits;
}

// Call it directly after the failure: `errno` holds only until another call changes it.
QString library_error(int code) {
    // The library's own words for the system's errors are only "Unknown error.".
    if (code == MOSQ_ERR_ERRNO) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return QString::fromUtf8(mosquitto_strerror(code));
}

} // namespace

MqttLink::MqttLink(const QString &client_id, const BrokerAddress &broker, const QString &user,
                   const QString &password, const std::optional<Message> &will, QObject *parent)
    : QObject(parent), broker_(broker), pauses_(broker_pauses()) {
    init_library();
    // A clean session: the broker remembers no subscriptions between connections, which is why
    // `on_connect` makes them all again. `this` comes back to the static callbacks as `self`.
    client_ = mosquitto_new(client_id.toUtf8().constData(), true, this);
    if (!client_) {
        qFatal("mosquitto_new: out of memory");
    }
    mosquitto_connect_callback_set(client_, &MqttLink::on_connect);
    mosquitto_disconnect_callback_set(client_, &MqttLink::on_disconnect);
    mosquitto_message_callback_set(client_, &MqttLink::on_message);
    mosquitto_subscribe_callback_set(client_, &MqttLink::on_subscribe);
    if (!user.isEmpty()) {
        mosquitto_username_pw_set(client_, user.toUtf8().constData(),
                                  password.isEmpty() ? nullptr : password.toUtf8().constData());
    }
    // The will must be set before connecting, since it travels in the connect request. It is
    // retained, so those who subscribe later see it too.
    if (will) {
        const QByteArray topic = will->topic.toUtf8();
        mosquitto_will_set(client_, topic.constData(), will->payload.size(),
                           will->payload.constData(), 1, true);
    }
    retry_timer_.setSingleShot(true);
    connect(&retry_timer_, &QTimer::timeout, this, &MqttLink::resolve);
    housekeeping_timer_.setInterval(1000);
    connect(&housekeeping_timer_, &QTimer::timeout, this, &MqttLink::housekeeping);
}

// The notifiers must go before the client, whose socket they watch.
MqttLink::~MqttLink() {
    close();
    drop_notifiers();
    mosquitto_destroy(client_);
}

void MqttLink::start() {
    closed_ = false;
    resolve();
}

// The filter is remembered in either case; without a connection, `on_connect` subscribes to it
// later.
void MqttLink::subscribe(const QString &filter) {
    subscriptions_.append(filter);
    if (status_ == BrokerStatus::connected) {
        mosquitto_subscribe(client_, nullptr, filter.toUtf8().constData(), 1);
        watch_socket();
    }
}

// Nothing is queued here while the link is down: the caller gets false and must send again itself.
// True means that the library took the message, not that the broker has it.
bool MqttLink::publish(const QString &topic, const QByteArray &payload, bool retain) {
    if (status_ != BrokerStatus::connected) {
        return false;
    }
    const int code = mosquitto_publish(client_, nullptr, topic.toUtf8().constData(), payload.size(),
                                       payload.constData(), 1, retain);
    watch_socket();
    return code == MOSQ_ERR_SUCCESS;
}

void MqttLink::close(const std::optional<Message> &last) {
    if (closed_) {
        return;
    }
    // Set before the library is called, because `mosquitto_disconnect` can lead to
    // `on_disconnect`, which must not plan a new try for a link closed on purpose.
    closed_ = true;
    retry_timer_.stop();
    housekeeping_timer_.stop();
    if (lookup_id_ >= 0) {
        QHostInfo::abortHostLookup(lookup_id_);
        lookup_id_ = -1;
    }
    // The last message is always retained, whatever its own `retained` says, so that it replaces
    // the retained one on its topic.
    if (status_ == BrokerStatus::connected && last) {
        mosquitto_publish(client_, nullptr, last->topic.toUtf8().constData(), last->payload.size(),
                          last->payload.constData(), 1, true);
    }
    if (trying_) {
        // Written at once: the goodbye follows the last message on the same connection, and
        // the broker forgets the will.
        mosquitto_disconnect(client_);
        mosquitto_loop_write(client_, 1);
        trying_ = false;
    }
    drop_notifiers();
}

// Also the retry timer's target, so a host name is looked up afresh at each try and a changed
// address is picked up.
void MqttLink::resolve() {
    if (closed_) {
        return;
    }
    const QHostAddress numeric(broker_.host);
    if (!numeric.isNull()) {
        connect_to(numeric.toString());
        return;
    }
    // In the background: a name server that does not answer must not hold up the window.
    lookup_id_ = QHostInfo::lookupHost(broker_.host, this, &MqttLink::host_found);
}

void MqttLink::host_found(const QHostInfo &info) {
    // The lookup is over, so `close` has nothing left to abort.
    lookup_id_ = -1;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        broke(QStringLiteral("cannot find the host %1: %2").arg(broker_.host, info.errorString()));
        return;
    }
    connect_to(info.addresses().first().toString());
}

void MqttLink::connect_to(const QString &address) {
    // A new socket may get the number of the old one, and `watch_socket` compares only numbers:
    // old notifiers left here could be taken for the new ones.
    drop_notifiers();
    // A numeric address: the library's own lookup returns at once.
    const int code =
        mosquitto_connect_async(client_, address.toUtf8().constData(), broker_.port, keepalive_s);
    if (code != MOSQ_ERR_SUCCESS) {
        broke(library_error(code));
        return;
    }
    // The connection is only begun at this point; the broker's answer arrives in `on_connect` once
    // the notifiers have moved the data.
    trying_ = true;
    housekeeping_timer_.start();
    watch_socket();
}

void MqttLink::broke(const QString &cause) {
    trying_ = false;
    drop_notifiers();
    // After a refused login the broker also closes the connection. That second event must not
    // replace "refused" and its cause with a mere lost connection, so both stay until a login is
    // accepted.
    housekeeping_timer_.stop();
    // A refused login stays refused until the broker says otherwise.
    set_status(status_ == BrokerStatus::refused ? BrokerStatus::refused : BrokerStatus::connecting,
               cause_.isEmpty() || status_ != BrokerStatus::refused ? cause : cause_);
    // A try already planned stands, so two failures in a row do not use up two pauses.
    if (!closed_ && !retry_timer_.isActive()) {
        retry_timer_.start(pauses_.next_pause_ms());
    }
}

void MqttLink::set_status(BrokerStatus status, const QString &cause) {
    if (status == status_ && cause == cause_) {
        return;
    }
    // Once for each new cause, not for every try that fails the same way.
    if (!cause.isEmpty() && cause != cause_) {
        std::cerr << "vexlo-cup: tournament broker " << broker_.host.toStdString() << ':'
                  << broker_.port << ": " << cause.toStdString()
                  << "; the program goes on and tries again" << std::endl;
    }
    status_ = status;
    cause_ = cause;
    emit status_changed();
}

void MqttLink::on_connect(mosquitto *, void *self, int code) {
    auto *link = static_cast<MqttLink *>(self);
    if (code != 0) {
        link->set_status(BrokerStatus::refused, QString::fromUtf8(mosquitto_connack_string(code)));
        return;
    }
    // Reached only by an accepted login, so a refusal does not count as a success for the pauses.
    link->pauses_.pictures_flowing();
    // Before the status changes: `subscribe` called from a handler of it then sends its own
    // request, and this loop does not repeat it. The requests also go ahead of what `connected`
    // handlers publish, such as results awaiting an acknowledgement.
    for (const QString &filter : std::as_const(link->subscriptions_)) {
        mosquitto_subscribe(link->client_, nullptr, filter.toUtf8().constData(), 1);
    }
    // Must come before `connected` is emitted, as `publish` refuses everything under another
    // status.
    link->set_status(BrokerStatus::connected, QString());
    emit link->connected();
}

void MqttLink::on_disconnect(mosquitto *, void *self, int code) {
    auto *link = static_cast<MqttLink *>(self);
    if (link->closed_) {
        return;
    }
    // After a refusal the broker closes the connection: the refusal is the cause.
    QString cause;
    switch (code) {
    case MOSQ_ERR_SUCCESS:
    case MOSQ_ERR_CONN_LOST:
        cause = QStringLiteral("the broker closed the connection");
        break;
    case MOSQ_ERR_KEEPALIVE:
        cause = QStringLiteral("the broker stopped answering");
        break;
    default:
        cause = QStringLiteral("the connection was lost: %1").arg(library_error(code));
    }
    // Out of the library's call before anything is tried again.
    QMetaObject::invokeMethod(
        link, [link, cause] { link->broke(cause); }, Qt::QueuedConnection);
    // At once, not with the queued call: a `close` in between must not write a goodbye to a
    // connection that is gone.
    link->trying_ = false;
}

// The library frees the message after this callback, so topic and payload are copied. The broker
// sets `retain` on a stored message sent because of a new subscription, which lets receivers tell
// it from a fresh one.
void MqttLink::on_message(mosquitto *, void *self, const mosquitto_message *message) {
    auto *link = static_cast<MqttLink *>(self);
    emit link->message_received(
        {QString::fromUtf8(message->topic),
         QByteArray(static_cast<const char *>(message->payload), message->payloadlen),
         message->retain});
}

void MqttLink::on_subscribe(mosquitto *, void *self, int, int, const int *) {
    emit static_cast<MqttLink *>(self)->subscribed();
}

void MqttLink::read_ready() {
    // Reading can also close the socket or leave a reply to be written, so the notifiers are
    // checked afterwards.
    mosquitto_loop_read(client_, 1);
    watch_socket();
}

void MqttLink::write_ready() {
    mosquitto_loop_write(client_, 1);
    watch_socket();
}

void MqttLink::housekeeping() {
    // Keep-alive pings, and the end of a link whose broker stopped answering them.
    mosquitto_loop_misc(client_);
    watch_socket();
}

// The library may have replaced or closed its socket since the last call; a negative number means
// there is none, and the old notifiers are dropped without new ones.
void MqttLink::watch_socket() {
    const int socket = mosquitto_socket(client_);
    if (socket != watched_socket_) {
        drop_notifiers();
        if (socket < 0) {
            return;
        }
        watched_socket_ = socket;
        reader_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(reader_, &QSocketNotifier::activated, this, &MqttLink::read_ready);
        writer_ = new QSocketNotifier(socket, QSocketNotifier::Write, this);
        connect(writer_, &QSocketNotifier::activated, this, &MqttLink::write_ready);
    }
    // An idle socket is nearly always writable, so a writer left enabled would fire without pause.
    // It is on only while the library has something to write.
    if (writer_) {
        writer_->setEnabled(mosquitto_want_write(client_));
    }
}

void MqttLink::drop_notifiers() {
    for (QSocketNotifier *notifier : {reader_, writer_}) {
        if (notifier) {
            // Not deleted here: this may run in the notifier's own signal.
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    // Cleared at once although deletion comes later, so that the next `watch_socket` makes new
    // notifiers, even for the same socket number.
    reader_ = nullptr;
    writer_ = nullptr;
    watched_socket_ = -1;
}
