/*
 * Accepts TCP clients, hands each socket to a StreamConnection, and can act out a camera that
 * reboots. When a connection reports enough frames, the server stops listening, disconnects its
 * clients and listens again after a pause at the address and port stored earlier. This happens at
 * most once for each server object.
 */
#include "tools/camera_sim/camera_server.h"

#include "tools/camera_sim/stream_connection.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <iostream>

namespace camera_sim {

CameraServer::CameraServer(StreamOptions options) : options_(std::move(options)) {
    connect(&server_, &QTcpServer::newConnection, this, &CameraServer::accept_clients);
}

bool CameraServer::listen(const QHostAddress &address, quint16 port) {
    address_ = address;
    port_ = port;
    return server_.listen(address, port);
}

void CameraServer::listen_later(const QHostAddress &address, quint16 port, int delay_ms) {
    address_ = address;
    port_ = port;
    QTimer::singleShot(delay_ms, this, &CameraServer::listen_or_quit);
}

void CameraServer::listen_or_quit() {
    if (!server_.listen(address_, port_)) {
        std::cerr << "vexlo-camera-sim: cannot listen again: "
                  << server_.errorString().toStdString() << std::endl;
        QCoreApplication::exit(1);
    }
}

void CameraServer::accept_clients() {
    // One newConnection signal can stand for several waiting clients, so the queue is emptied each
    // time.
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto *connection = new StreamConnection(socket, options_);
        connect(this, &CameraServer::reboot, socket, &QTcpSocket::disconnectFromHost);
        if (options_.drop_after && !rebooted_) {
            connect(connection, &StreamConnection::frames_sent, this, [this](long long frames) {
                // The flag is tested again here because several connections may reach the limit,
                // and only the first may start the reboot.
                if (!rebooted_ && frames >= *options_.drop_after) {
                    go_away();
                }
            });
        }
    }
}

void CameraServer::go_away() {
    rebooted_ = true;
    // Listening stops before the clients are dropped, so that none can reconnect during the pause.
    server_.close();
    emit reboot();
    QTimer::singleShot(options_.away_ms, this, &CameraServer::listen_or_quit);
}

} // namespace camera_sim
