#pragma once

#include "tools/camera_sim/stream_options.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace camera_sim {

// Listens on one loopback address and gives every client its own stream connection.
class CameraServer : public QObject {
    Q_OBJECT
public:
    explicit CameraServer(StreamOptions options);

    // False, with the reason in error_text(), when the address cannot be bound.
    bool listen(const QHostAddress &address, quint16 port);
    // Binds the address only after `delay_ms`, as a camera that is still starting up.
    void listen_later(const QHostAddress &address, quint16 port, int delay_ms);
    QString error_text() const { return server_.errorString(); }

signals:
    // Every connection closes, with what it has written so far sent.
    void reboot();

private:
    void accept_clients();
    void go_away();
    // Binding again after being away can fail for good only if another process took the
    // address; the simulator then has nothing left to do.
    void listen_or_quit();

    StreamOptions options_;
    QTcpServer server_;
    QHostAddress address_;
    quint16 port_ = 0;
    bool rebooted_ = false;
};

} // namespace camera_sim
