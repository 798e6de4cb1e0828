#include "tests/support/xvfb_server.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace test_support {

namespace {
constexpr int first_display = 80;
constexpr int last_display = 119;
constexpr int start_timeout_ms = 10000;
} // namespace

XvfbServer::XvfbServer(const QStringList &screens) {
    for (int number = first_display; number <= last_display; ++number) {
        if (start_on(number, screens)) {
            display_ = QStringLiteral(":%1").arg(number);
            last_client_ = std::make_unique<XWindows>(display_);
            return;
        }
    }
}

XvfbServer::~XvfbServer() {
    last_client_.reset();
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool XvfbServer::start_on(int number, const QStringList &screens) {
    // A display another server holds leaves its lock file; Xvfb would refuse it anyway,
    // this only saves the wait.
    if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
        return false;
    }
    process_.setStandardErrorFile(QProcess::nullDevice());
    // -displayfd 1: the server writes its display number on standard output once it
    // accepts clients. -terminate: it ends when its last client leaves.
    QStringList arguments{QStringLiteral(":%1").arg(number)};
    for (int screen = 0; screen < screens.size(); ++screen) {
        arguments << QStringLiteral("-screen") << QString::number(screen) << screens[screen];
    }
    arguments << QStringLiteral("-nolisten") << QStringLiteral("tcp")
              << QStringLiteral("-displayfd") << QStringLiteral("1")
              << QStringLiteral("-terminate");
    process_.start(QStringLiteral("Xvfb"), arguments);
    if (!process_.waitForStarted(start_timeout_ms)) {
        return false;
    }
    QByteArray announced;
    const QDeadlineTimer deadline(start_timeout_ms);
    while (!announced.contains('\n') && process_.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        process_.waitForReadyRead(100);
        announced += process_.readAllStandardOutput();
    }
    if (announced.trimmed() == QByteArray::number(number)) {
        return true;
    }
    // Lost the display to another server, or never came up.
    process_.kill();
    process_.waitForFinished(5000);
    return false;
}

} // namespace test_support
