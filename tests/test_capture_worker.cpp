#include "camera/stream_address.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/frame_recorder.h"
#include "tests/support/program_window.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Opening and reading each give up after 3 s; stop() may take that long plus a little.
constexpr int stop_bound_ms = VideoThread::open_timeout_ms + 2500;

QString indices_text(const FrameRecorder &recorder) {
    QStringList texts;
    for (const qint64 index : recorder.indices()) {
        texts << QString::number(index);
    }
    return texts.join(QLatin1Char(' '));
}

void press_play(const ProgramWindow &program) {
    program.camera_page().findChild<QPushButton *>(QStringLiteral("cam_start_btn"))->click();
    program.game_page().help_dialog()->hide();
}

} // namespace

class CaptureWorkerTest : public QObject {
    Q_OBJECT
private slots:
    void frames_arrive_in_order_and_reach_the_label();
    void wrong_password_gives_no_frames_and_a_responsive_window();
    void stop_returns_within_the_timeout_data();
    void stop_returns_within_the_timeout();
    void stop_before_start_returns_at_once();
    void a_stopped_worker_streams_again_when_started();
    void waits_at_four_unhandled_frames_and_drops_none();
    void closing_the_window_while_streaming_stops_the_worker();
};

void CaptureWorkerTest::frames_arrive_in_order_and_reach_the_label() {
    CameraSimulator sim({"--host", "127.0.4.6", "--fps", "50"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    FrameRecorder recorder(*program.game_page().camthread(), false);
    press_play(program);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.indices().size() >= 25, 10000);
    QVERIFY2(recorder.in_order_without_gaps(), qPrintable(indices_text(recorder)));
    QCOMPARE(recorder.indices().first(), 0);
    const QPixmap shown = program.game_page().video_label()->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), QSize(630, 480));
    QVERIFY(program.game_page().video_label()->hasScaledContents());
    program.window().close();
    QVERIFY(program.game_page().camthread()->isFinished());
}

void CaptureWorkerTest::wrong_password_gives_no_frames_and_a_responsive_window() {
    CameraSimulator sim({"--host", "127.0.4.7", "--fps", "50", "--password", "other"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    FrameRecorder recorder(*program.game_page().camthread(), true);
    press_play(program);
    // The GUI thread keeps serving its timers while the worker's reads fail.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QTest::qWait(1500);
    QVERIFY2(ticks >= 25, qPrintable(QString::number(ticks)));
    QVERIFY(recorder.indices().isEmpty());
    QVERIFY(program.game_page().video_label()->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(program.game_page().camthread()->isRunning());
    program.game_page().team1_up_btn()->click();
    QCOMPARE(program.game_page().team1_num()->text(), QStringLiteral("1"));
    QElapsedTimer clock;
    clock.start();
    program.window().close();
    QVERIFY(clock.elapsed() < stop_bound_ms);
    QVERIFY(program.game_page().camthread()->isFinished());
}

void CaptureWorkerTest::stop_returns_within_the_timeout_data() {
    QTest::addColumn<QStringList>("camera"); // empty: nothing listening
    QTest::addColumn<int>("frames_first");
    QTest::addColumn<int>("settle_ms");
    QTest::newRow("stalled") << QStringList{"--stall-after", "5"} << 5 << 500;
    QTest::newRow("silent, stop while opening") << QStringList{"--silent"} << 0 << 500;
    QTest::newRow("silent, stop after the open gave up") << QStringList{"--silent"} << 0 << 3500;
    QTest::newRow("closed mid-stream") << QStringList{"--close-after", "5"} << 5 << 500;
    QTest::newRow("absent") << QStringList{} << 0 << 300;
}

void CaptureWorkerTest::stop_returns_within_the_timeout() {
    QFETCH(QStringList, camera);
    QFETCH(int, frames_first);
    QFETCH(int, settle_ms);
    const QString host = QStringLiteral("127.0.4.8");
    CameraSimulator sim(QStringList{"--host", host, "--fps", "50"} + camera);
    if (!camera.isEmpty()) {
        QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    }
    GameFlags flags;
    VideoThread worker(flags);
    FrameRecorder recorder(worker, true);
    worker.start_capture(
        build_stream_address(host, QStringLiteral("plork"), QStringLiteral("plork")));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.indices().size() >= frames_first, 10000);
    QTest::qWait(settle_ms);
    QVERIFY(worker.isRunning());
    QElapsedTimer clock;
    clock.start();
    worker.stop();
    QVERIFY2(clock.elapsed() < stop_bound_ms, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(worker.isFinished());
    QCOMPARE(recorder.indices().size(), frames_first);
}

void CaptureWorkerTest::stop_before_start_returns_at_once() {
    GameFlags flags;
    VideoThread worker(flags);
    worker.stop();
    QVERIFY(!worker.isRunning());
    QVERIFY(!worker.isFinished()); // it never ran
}

void CaptureWorkerTest::a_stopped_worker_streams_again_when_started() {
    CameraSimulator sim({"--host", "127.0.4.12", "--fps", "50"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    GameFlags flags;
    VideoThread worker(flags);
    FrameRecorder recorder(worker, true);
    worker.start_capture(sim.stream_address());
    QTRY_VERIFY_WITH_TIMEOUT(recorder.indices().size() >= 5, 10000);
    worker.stop();
    QVERIFY(worker.isFinished());
    QTest::qWait(50); // frames still queued at the stop
    const int before = recorder.indices().size();
    worker.start_capture(sim.stream_address());
    QTRY_VERIFY_WITH_TIMEOUT(recorder.indices().size() >= before + 5, 10000);
    QVERIFY(worker.isRunning());
}

void CaptureWorkerTest::waits_at_four_unhandled_frames_and_drops_none() {
    CameraSimulator sim({"--host", "127.0.4.9", "--fps", "100"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    GameFlags flags;
    VideoThread worker(flags);
    FrameRecorder recorder(worker, false);
    // Handed back with nothing in flight: ignored, so the bound stays at four.
    recorder.hand_back(10);
    worker.start_capture(sim.stream_address());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.indices().size(), VideoThread::max_frames_in_flight, 10000);
    // Fifty frame intervals later still no more than the bound.
    QTest::qWait(500);
    QCOMPARE(recorder.indices().size(), VideoThread::max_frames_in_flight);
    recorder.hand_back(2);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.indices().size(), 6, 5000);
    QTest::qWait(200);
    QCOMPARE(recorder.indices().size(), 6);
    recorder.set_hands_back(true);
    recorder.hand_back(4);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.indices().size() >= 60, 10000);
    worker.stop();
    QVERIFY2(recorder.in_order_without_gaps(), qPrintable(indices_text(recorder)));
    QCOMPARE(recorder.indices().first(), 0);
}

void CaptureWorkerTest::closing_the_window_while_streaming_stops_the_worker() {
    CameraSimulator sim({"--host", "127.0.4.10", "--fps", "50"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    program.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window()));
    FrameRecorder recorder(*program.game_page().camthread(), false);
    press_play(program);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.indices().size() >= 10, 10000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.window().close());
    QVERIFY(clock.elapsed() < stop_bound_ms);
    QVERIFY(!program.window().isVisible());
    QVERIFY(program.game_page().camthread()->isFinished());
    // Frames still queued when the worker stopped are handled without harm: no more of them
    // than the hand-over lets through, none lost or repeated, and none after them.
    const int at_close = recorder.indices().size();
    QTest::qWait(100);
    const int queued = recorder.indices().size() - at_close;
    QVERIFY2(queued <= VideoThread::max_frames_in_flight, qPrintable(QString::number(queued)));
    QVERIFY2(recorder.in_order_without_gaps(), qPrintable(indices_text(recorder)));
    QTest::qWait(100);
    QCOMPARE(recorder.indices().size(), at_close + queued);
}

QTEST_MAIN(CaptureWorkerTest)
#include "test_capture_worker.moc"
