/*
 * Starts chromium and talks to it over a WebSocket. open() has to succeed first: it learns the
 * debugging port from the browser's standard error, asks that port over HTTP for the page's socket
 * address, and connects. From then on evaluate(), wait_for() and screenshot() all go through
 * call(), which sends one numbered request and runs the event loop until the answer with that
 * number arrives. Failures in open() and call() leave their text in error_, which later successes
 * do not clear.
 */
#include "tests/support/headless_browser.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QWebSocket>

#include <unistd.h>

namespace test_support {

HeadlessBrowser::HeadlessBrowser() = default;

HeadlessBrowser::~HeadlessBrowser() {
    if (devtools_) {
        devtools_->abort();
    }
    // The browser is ended here, before the members are destroyed, because profile_ then removes
    // the directory the browser writes to.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool HeadlessBrowser::open(const QString &url, int timeout_ms) {
    // Port 0 lets the browser choose a free port, and the temporary profile is this object's own,
    // so browsers running side by side do not collide.
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"),
                          QStringLiteral("--window-size=900,1100"),
                          QStringLiteral("--remote-debugging-address=127.0.0.1"),
                          QStringLiteral("--remote-debugging-port=0"),
                          QStringLiteral("--remote-allow-origins=*"),
                          QStringLiteral("--user-data-dir=") + profile_.path()};
    // Its sandbox cannot start as root; as anyone else it stays on.
    if (::geteuid() == 0) {
        arguments.append(QStringLiteral("--no-sandbox"));
    }
    arguments.append(url);
    process_.start(QStringLiteral("chromium"), arguments);
    if (!process_.waitForStarted(timeout_ms)) {
        error_ = QStringLiteral("chromium did not start: ") + process_.errorString();
        return false;
    }
    // "DevTools listening on ws://127.0.0.1:PORT/devtools/browser/..."
    static const QRegularExpression listening(
        QStringLiteral("DevTools listening on ws://127\\.0\\.0\\.1:(\\d+)/"));
    // Kept whole, since the line may come in pieces, and used as the error text when no port is
    // found.
    QByteArray told;
    int port = 0;
    // Started after the launch; the search for the port, the page list and the connection share
    // this one limit.
    const QDeadlineTimer deadline(timeout_ms);
    while (port == 0 && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(100);
        told += process_.readAllStandardError();
        // The pattern ends in a slash, so a port cut off between two reads, such as 432 of 43210,
        // does not match yet.
        const auto match = listening.match(QString::fromUtf8(told));
        if (match.hasMatch()) {
            port = match.captured(1).toInt();
        }
    }
    if (port == 0) {
        error_ = QStringLiteral("chromium never listened: ") + QString::fromUtf8(told);
        return false;
    }

    QNetworkAccessManager network;
    QString page_socket;
    // The port may answer before a page is listed, so the list is asked for again until one
    // appears. A failed request also emits finished and yields an empty list, which leads to
    // another try.
    while (page_socket.isEmpty() && !deadline.hasExpired()) {
        QNetworkReply *reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        for (const QJsonValue &target : QJsonDocument::fromJson(reply->readAll()).array()) {
            if (target[QStringLiteral("type")].toString() == QLatin1String("page")) {
                page_socket = target[QStringLiteral("webSocketDebuggerUrl")].toString();
            }
        }
        reply->deleteLater();
        if (page_socket.isEmpty()) {
            QTest::qWait(100);
        }
    }
    if (page_socket.isEmpty()) {
        error_ = QStringLiteral("chromium listed no page");
        return false;
    }
    devtools_ = std::make_unique<QWebSocket>();
    devtools_->open(QUrl(page_socket));
    // qWaitFor() runs the event loop, which the socket needs in order to connect; the wait is at
    // least 1 ms even when the deadline has passed.
    if (!QTest::qWaitFor([&] { return devtools_->state() == QAbstractSocket::ConnectedState; },
                         static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)))) {
        error_ = QStringLiteral("no DevTools connection: ") + devtools_->errorString();
        return false;
    }
    return true;
}

QJsonObject HeadlessBrowser::call(const QString &method, const QJsonObject &params,
                                  int timeout_ms) {
    if (!devtools_) {
        return {};
    }
    // DevTools also sends events, which carry no id and read as 0 here, and an answer to an
    // earlier call that timed out may still arrive. Ids start at 1 and are not reused, so neither
    // is taken for this answer.
    const int id = next_id_++;
    QJsonObject answer;
    const auto connection = QObject::connect(
        devtools_.get(), &QWebSocket::textMessageReceived, [&](const QString &text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message[QStringLiteral("id")].toInt() == id) {
                answer = message;
            }
        });
    devtools_->sendTextMessage(
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                    {QStringLiteral("method"), method},
                                                    {QStringLiteral("params"), params}})
                              .toJson(QJsonDocument::Compact)));
    if (!QTest::qWaitFor([&] { return !answer.isEmpty(); }, timeout_ms)) {
        error_ = QStringLiteral("no answer to ") + method;
    }
    // The handler refers to the local variables id and answer, so it must be disconnected before
    // they go out of scope.
    QObject::disconnect(connection);
    if (answer.contains(QStringLiteral("error"))) {
        error_ = QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }
    // After a timeout or a protocol error this is an empty object, and callers see missing values
    // rather than a failure flag.
    return answer[QStringLiteral("result")].toObject();
}

QJsonValue HeadlessBrowser::evaluate(const QString &expression, int timeout_ms) {
    const QJsonObject result =
        call(QStringLiteral("Runtime.evaluate"),
             {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}},
             timeout_ms);
    // call() has already removed the outer result; for 1 + 1 what remains is {"result": {"type":
    // "number", "value": 2}}.
    return result[QStringLiteral("result")].toObject()[QStringLiteral("value")];
}

bool HeadlessBrowser::wait_for(const QString &expression, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        // Only a JSON true counts: an expression that yields 1 or a non-empty string never ends
        // the wait, so compare explicitly. A failed evaluation reads as false and is tried again.
        if (evaluate(expression).toBool()) {
            return true;
        }
        QTest::qWait(50);
    }
    return false;
}

bool HeadlessBrowser::screenshot(const QString &path) {
    const QJsonObject shot = call(QStringLiteral("Page.captureScreenshot"),
                                  {{QStringLiteral("format"), QStringLiteral("png")}}, 10000);
    const QByteArray png =
        QByteArray::fromBase64(shot[QStringLiteral("data")].toString().toLatin1());
    QFile file(path);
    // An empty picture stops the chain before the file is opened, so a failed capture leaves an
    // existing file untouched.
    return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

} // namespace test_support
