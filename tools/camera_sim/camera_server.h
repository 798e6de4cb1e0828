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
    QString error_text() const { return server_.errorString(); }

private:
    void accept_clients();

    StreamOptions options_;
    QTcpServer server_;
};

} // namespace camera_sim
