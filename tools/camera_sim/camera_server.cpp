#include "tools/camera_sim/camera_server.h"

#include "tools/camera_sim/stream_connection.h"

#include <QTcpSocket>

namespace camera_sim {

CameraServer::CameraServer(StreamOptions options) : options_(std::move(options)) {
    connect(&server_, &QTcpServer::newConnection, this, &CameraServer::accept_clients);
}

bool CameraServer::listen(const QHostAddress &address, quint16 port) {
    return server_.listen(address, port);
}

void CameraServer::accept_clients() {
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        new StreamConnection(socket, options_);
    }
}

} // namespace camera_sim
