#pragma once

#include "tests/support/x_windows.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace test_support {

// A private X server for tests that need real windows: Xvfb with one screen of 1366 x 768, or
// the screens given (as "1280x720x24"), on the first free display from :80 to :119 (room for
// every test function that runs side by side), with no window manager, so top-level windows
// sit where the program puts them. Stopped, by its own process id, when the object goes;
// should the test die first, the server goes with its last client, which this object holds.
class XvfbServer {
public:
    explicit XvfbServer(const QStringList &screens = {QStringLiteral("1366x768x24")});
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool is_running() const { return process_.state() == QProcess::Running; }
    // ":N", for DISPLAY; empty when no display was free.
    const QString &display() const { return display_; }

private:
    bool start_on(int number, const QStringList &screens);

    QProcess process_;
    QString display_;
    std::unique_ptr<XWindows> last_client_;
};

} // namespace test_support
