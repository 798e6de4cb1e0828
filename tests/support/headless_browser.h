#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWebSocket;

namespace test_support {

// Debian's chromium, headless, with one page open, driven over its DevTools protocol from the
// test: the page runs in real time, scripts, timers and WebSockets included, and the test
// reads what it shows.
class HeadlessBrowser {
public:
    HeadlessBrowser();
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser &) = delete;
    HeadlessBrowser &operator=(const HeadlessBrowser &) = delete;

    // Starts the browser on `url`. False, with the reason in error(), when it does not come up.
    bool open(const QString &url, int timeout_ms = 30000);
    // The value of a JavaScript expression in the page; undefined on failure.
    QJsonValue evaluate(const QString &expression, int timeout_ms = 5000);
    // Polls the expression until it is true.
    bool wait_for(const QString &expression, int timeout_ms);
    // A PNG of the page as shown.
    bool screenshot(const QString &path);
    QString error() const { return error_; }

private:
    QJsonObject call(const QString &method, const QJsonObject &params, int timeout_ms);

    QTemporaryDir profile_;
    QProcess process_;
    std::unique_ptr<QWebSocket> devtools_;
    int next_id_ = 1;
    QString error_;
};

} // namespace test_support
