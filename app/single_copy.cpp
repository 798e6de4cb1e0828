#include "app/single_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

namespace {

constexpr int answer_wait_ms = 2000;
const QByteArray show_request = QByteArrayLiteral("show\n");

// Sockets belong in the runtime folder, which is private to the user; the name tells apart
// the copies of different settings folders, as under the tests, and the locks of one.
QString socket_path_for(const QString &lock_path) {
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(lock_path), QCryptographicHash::Sha1).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/vexlo-cup-") + QString::fromLatin1(digest.left(16));
}

} // namespace

SingleCopy::SingleCopy(const QString &lock_path)
    : lock_(lock_path), socket_path_(socket_path_for(QFileInfo(lock_path).absoluteFilePath())) {
    // Never stale by its age: a match may run for hours. Stale only when the process named
    // in it is gone, which QLockFile checks by its id and name.
    lock_.setStaleLockTime(0);
}

std::unique_ptr<SingleCopy> SingleCopy::claim(const QString &settings_folder, const QString &name) {
    QDir().mkpath(settings_folder);
    std::unique_ptr<SingleCopy> copy(
        new SingleCopy(settings_folder + QLatin1Char('/') + name + QStringLiteral(".lock")));
    copy->held_ = copy->lock_.tryLock(0);
    return copy;
}

bool SingleCopy::ask_holder_to_show() const {
    QLocalSocket socket;
    socket.connectToServer(socket_path_);
    if (!socket.waitForConnected(answer_wait_ms)) {
        return false;
    }
    socket.write(show_request);
    const bool sent = socket.waitForBytesWritten(answer_wait_ms);
    socket.disconnectFromServer();
    return sent;
}

void SingleCopy::show_on_request(QWidget *window) {
    server_ = std::make_unique<QLocalServer>();
    // Ours to take: whatever is left there belonged to a copy that held the lock before.
    QLocalServer::removeServer(socket_path_);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socket_path_)) {
        return; // the window then cannot be raised from outside; nothing else changes
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, window, [this, window] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, window, [socket, window] {
                if (!socket->readAll().contains(show_request.trimmed())) {
                    return;
                }
                window->setWindowState((window->windowState() & ~Qt::WindowMinimized) |
                                       Qt::WindowActive);
                window->show();
                window->raise();
                window->activateWindow();
            });
        }
    });
}
