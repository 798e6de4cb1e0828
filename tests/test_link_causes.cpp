#include "camera/link_monitor.h"
#include "camera/video_thread.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/link_recorder.h"

#include <QElapsedTimer>
#include <QtTest>

// The capture worker against cameras that never give a picture: each cause is told apart.
class LinkCausesTest : public QObject {
    Q_OBJECT
private slots:
    void each_cause_is_told_apart_data();
    void each_cause_is_told_apart();
    void new_credentials_apply_to_the_next_try();
};

void LinkCausesTest::each_cause_is_told_apart_data() {
    QTest::addColumn<QStringList>("camera"); // empty: nothing listening
    QTest::addColumn<LinkState>("told");
    QTest::addColumn<int>("within_ms");
    const int open_ms = quick_link_limits().open_ms;
    QTest::newRow("nothing listening") << QStringList{} << LinkState::nobody_there << 2000;
    QTest::newRow("wrong password")
        << QStringList{"--password", "other"} << LinkState::login_refused << 2000;
    QTest::newRow("web page") << QStringList{"--web-page"} << LinkState::not_camera << 2000;
    // A camera may be slow to answer, so silence is named only after the open limit.
    QTest::newRow("accepts and never answers")
        << QStringList{"--silent"} << LinkState::sends_nothing << open_ms + 3000;
    QTest::newRow("answers and sends no picture")
        << QStringList{"--stall-after", "0"} << LinkState::sends_nothing << open_ms + 3000;
}

void LinkCausesTest::each_cause_is_told_apart() {
    QFETCH(QStringList, camera);
    QFETCH(LinkState, told);
    QFETCH(int, within_ms);
    CameraSimulator sim(QStringList{"--host", "127.0.6.12", "--fps", "50"} + camera);
    if (!camera.isEmpty()) {
        QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    }
    LinkCapture capture(QStringLiteral("127.0.6.12"));
    capture.start();
    QTRY_VERIFY_WITH_TIMEOUT(capture.worker.link_monitor().status().state == told, within_ms);
    // Told from the start that it is connecting, then the cause and nothing else; it stays
    // so over the next tries.
    // Long enough for the next two tries after a quick failure.
    QTest::qWait(quick_link_limits().first_pause_ms * 3 + 500);
    QCOMPARE(capture.link.states, (QList<LinkState>{LinkState::connecting, told}));
    QVERIFY(capture.frames.indices().isEmpty());
    QVERIFY(capture.link.lost_ms.isEmpty());
    QVERIFY(capture.worker.isRunning());
}

void LinkCausesTest::new_credentials_apply_to_the_next_try() {
    CameraSimulator sim({"--host", "127.0.6.14", "--fps", "50", "--password", "n3w"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    // The program's own pauses between tries, which the new address cuts short.
    LinkCapture capture(sim.host(), LinkLimits{});
    capture.start();
    QTRY_COMPARE_WITH_TIMEOUT(capture.worker.link_monitor().status().state,
                              LinkState::login_refused, 3000);
    // Let the pause between tries grow, so that the new address has to cut it short.
    QTest::qWait(2000);
    QElapsedTimer clock;
    clock.start();
    capture.worker.set_stream_address(
        sim.stream_address(QStringLiteral("plork"), QStringLiteral("n3w")));
    QTRY_VERIFY_WITH_TIMEOUT(!capture.frames.indices().isEmpty(), 3000);
    // The pause under way would have lasted past this.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(capture.worker.link_monitor().status().state, LinkState::live, 1000);
}

QTEST_MAIN(LinkCausesTest)
#include "test_link_causes.moc"
