// The capture worker against cameras that misbehave: each fault either leaves the pictures
// flowing on the same connection, or is named as no camera picture; memory stays bounded
// whatever the camera sends, no proxy from the environment is used, and a redirect is not
// followed.
#include "camera/link_monitor.h"
#include "camera/stream_link.h"
#include "camera/video_thread.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/link_recorder.h"
#include "tests/support/memory_use.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int watch_ms = 3000;
// The parts the camera sends in that time, one every 20 ms, on a machine that keeps up.
constexpr int watched_parts = watch_ms / 20;
// What the worker may hold beyond a steady stream: the largest part allowed and the read
// buffer, the decoder's buffers, and room for the allocator's own ways.
constexpr qint64 memory_margin = 48 * 1024 * 1024;

// The highest stamp among the pictures shown, -1 when none.
qint64 highest_index(const QList<qint64> &shown) {
    return shown.isEmpty() ? -1 : *std::max_element(shown.begin(), shown.end());
}

QString address(int last) {
    return QStringLiteral("127.0.9.%1").arg(last);
}

} // namespace

class HostileCameraTest : public QObject {
    Q_OBJECT
private slots:
    void each_fault_data();
    void each_fault();
    void a_redirect_is_not_followed();
    void no_proxy_from_the_environment();
};

void HostileCameraTest::each_fault_data() {
    QTest::addColumn<QString>("fault");
    // live: the pictures go on, on the first connection; otherwise the state named.
    QTest::addColumn<LinkState>("told");

    QTest::newRow("none") << "none" << LinkState::live;
    QTest::newRow("parts without a length") << "unsized-parts" << LinkState::live;
    QTest::newRow("every other part empty") << "empty-parts" << LinkState::live;
    QTest::newRow("every other part empty, without a length")
        << "empty-unsized-parts" << LinkState::live;
    QTest::newRow("every third part cut off halfway") << "truncated-parts" << LinkState::live;

    QTest::newRow("a part header line that never ends")
        << "endless-part-header" << LinkState::not_camera;
    QTest::newRow("a part of 2 GB that never ends")
        << "huge-content-length" << LinkState::not_camera;
    QTest::newRow("parts of 9 MB") << "nine-megabyte-part" << LinkState::not_camera;
    QTest::newRow("no boundary ever") << "no-boundary" << LinkState::not_camera;
    QTest::newRow("a part without a length or an end")
        << "unsized-part-without-end" << LinkState::not_camera;
    QTest::newRow("an answer line that never ends")
        << "endless-answer-line" << LinkState::not_camera;
    QTest::newRow("an answer head that never ends")
        << "endless-answer-head" << LinkState::not_camera;
    QTest::newRow("PNG pictures") << "png-parts" << LinkState::not_camera;
    QTest::newRow("pictures of 8192 x 8192") << "huge-pictures" << LinkState::not_camera;
}

void HostileCameraTest::each_fault() {
    QFETCH(QString, fault);
    QFETCH(LinkState, told);
    CameraSimulator camera({"--host", address(11), "--fault", fault},
                           CameraSimulator::hostile_program_path());
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    // Pictures that go on are watched with the program's own limits: on a busy machine the
    // camera may fall a second behind its pace, which the short ones would call a lost
    // picture. The faults are seen through with the short ones.
    LinkCapture capture(address(11), told == LinkState::live ? LinkLimits() : quick_link_limits());
    QSignalSpy failures(&capture.worker, &VideoThread::link_failed);
    bool all_sent = true;
    const qint64 rise = test_support::peak_memory_rise([&] {
        capture.start();
        QTest::qWait(watch_ms);
        if (told == LinkState::live) {
            // A busy machine's camera falls behind its pace: on until it has sent those parts,
            // one of the last three shown (a fault leaves out up to two in a row).
            all_sent = QTest::qWaitFor(
                [&] { return highest_index(capture.frames.indices()) >= watched_parts - 3; },
                8 * watch_ms);
        }
    });
    QVERIFY2(rise >= 0 && rise < memory_margin,
             qPrintable(QStringLiteral("memory rose by %1 MB").arg(rise >> 20)));
    if (told == LinkState::live) {
        const LinkStatus status = capture.worker.link_monitor().status();
        QVERIFY2(status.state == told, state_name(status.state));
        // Pictures came all along, on one connection, and the faulty parts cost at most
        // their own pictures.
        QVERIFY(failures.isEmpty());
        const QList<qint64> &shown = capture.frames.indices();
        // A part cut short is not shown, and swallows the next: every third picture at least.
        QVERIFY2(all_sent && shown.size() > watched_parts / 4,
                 qPrintable(capture.frames.indices_text()));
        // In the camera's order; a picture without a readable stamp shows as -1.
        qint64 last = -1;
        for (const qint64 index : shown) {
            QVERIFY2(index < 0 || index > last, qPrintable(capture.frames.indices_text()));
            last = std::max(last, index);
        }
        QCOMPARE(capture.link.states, (QList<LinkState>{LinkState::connecting, LinkState::live}));
        return;
    }
    // A camera that sends one good picture before the fault shows live again for a moment
    // after each reconnect, so the state is looked for among those told, not at the end.
    QVERIFY2(capture.link.states.contains(told), qPrintable(capture.link.states_text()));
    QVERIFY(!failures.isEmpty());
    QCOMPARE(failures.first().first().value<LinkFault>(), LinkFault::not_camera);
    QVERIFY(capture.worker.isRunning());
}

void HostileCameraTest::a_redirect_is_not_followed() {
    // Someone at the other host, with the password's page ready: nobody calls.
    QTcpServer elsewhere;
    QVERIFY(elsewhere.listen(QHostAddress(address(22)), 9527));
    CameraSimulator camera({"--host", address(21), "--fault", "redirect", "--redirect-to",
                            QStringLiteral("http://%1:9527/videostream.cgi").arg(address(22))},
                           CameraSimulator::hostile_program_path());
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    LinkCapture capture(address(21));
    capture.start();
    QTRY_COMPARE_WITH_TIMEOUT(capture.worker.link_monitor().status().state,
                              LinkState::sent_elsewhere, 5000);
    QCOMPARE(capture.worker.link_monitor().status().elsewhere, address(22) + ":9527");
    // Over the next tries too.
    QTest::qWait(2000);
    QCOMPARE(capture.worker.link_monitor().status().state, LinkState::sent_elsewhere);
    QVERIFY(!elsewhere.hasPendingConnections());
    QVERIFY(!elsewhere.waitForNewConnection(0));
    QVERIFY(capture.frames.indices().isEmpty());
}

void HostileCameraTest::no_proxy_from_the_environment() {
    // A proxy named the ways a school machine names it; it must hear nothing.
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress(address(32)), 3128));
    const QByteArray proxy_address = "http://" + address(32).toLatin1() + ":3128";
    const char *const variables[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
    for (const char *variable : variables) {
        qputenv(variable, proxy_address);
    }
    CameraSimulator camera({"--host", address(31), "--fps", "50"});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    LinkCapture capture(address(31));
    capture.start();
    QTRY_VERIFY_WITH_TIMEOUT(capture.frames.indices().size() >= 10, 5000);
    QCOMPARE(capture.worker.link_monitor().status().state, LinkState::live);
    QVERIFY(!proxy.hasPendingConnections());
    QVERIFY(!proxy.waitForNewConnection(0));
    for (const char *variable : variables) {
        qunsetenv(variable);
    }
}

QTEST_MAIN(HostileCameraTest)
#include "test_hostile_camera.moc"
