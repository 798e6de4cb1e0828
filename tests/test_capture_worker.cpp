#include "camera/link_monitor.h"
#include "camera/stream_address.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/frame_recorder.h"
#include "tests/support/link_recorder.h"
#include "tests/support/program_window.h"
#include "tools/camera_sim/frame_stamp.h"
#include "tools/camera_sim/scripted_frame.h"
#include "vision/ball_detector.h"

#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

namespace {

// stop() ends any wait on the camera within one of the library's poll intervals (0.1 s);
// this leaves room for a loaded machine.
constexpr int stop_bound_ms = 500;

void press_play(const ProgramWindow &program) {
    program.camera_page().findChild<QPushButton *>(QStringLiteral("cam_start_btn"))->click();
    program.game_page().help_dialog()->hide();
}

} // namespace

class CaptureWorkerTest : public QObject {
    Q_OBJECT
private slots:
    void frames_arrive_in_order_and_reach_the_label();
    void frames_are_the_pictures_as_sent();
    void a_refused_login_keeps_the_window_responsive();
    void stop_is_quick_in_every_state_data();
    void stop_is_quick_in_every_state();
    void stop_before_start_returns_at_once();
    void a_stopped_worker_streams_again_when_started();
    void keeps_the_newest_frame_while_the_receiver_falls_behind();
    void a_slow_receiver_is_shown_the_newest_frames_data();
    void a_slow_receiver_is_shown_the_newest_frames();
    void closing_the_window_while_streaming_stops_the_worker();
};

void CaptureWorkerTest::frames_arrive_in_order_and_reach_the_label() {
    CameraSimulator sim({"--host", "127.0.6.1", "--fps", "50"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    FrameRecorder recorder(*program.game_page().camthread(), false);
    press_play(program);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.indices().size() >= 25, 10000);
    QVERIFY2(recorder.in_order(), qPrintable(recorder.indices_text()));
    QCOMPARE(recorder.indices().first(), 0);
    const QPixmap shown = program.game_page().shown_picture();
    QCOMPARE(shown.size(), QSize(630, 480));
    QVERIFY(program.game_page()
                .findChild<QLabel *>(QStringLiteral("video_label"))
                ->hasScaledContents());
    QCOMPARE(program.game_page().camthread()->link_monitor().status().state, LinkState::live);
    program.window().close();
    QVERIFY(program.game_page().camthread()->isFinished());
}

void CaptureWorkerTest::frames_are_the_pictures_as_sent() {
    // The empty field: every picture the same but for the stamp below the field.
    CameraSimulator sim({"--host", "127.0.6.9", "--fps", "50", "--script", "empty"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    int received = 0;
    Frame first;
    // Frames still queued at the end go with the receiver, not to the next test.
    QObject receiver;
    VideoThread worker;
    worker.set_whole_pictures(true);
    connect(&worker, &VideoThread::change_pixmap_signal, &receiver, [&](const Frame &frame) {
        if (received++ == 0) {
            first = frame;
        }
        worker.frame_handled();
    });
    worker.start_capture(sim.stream_address());
    QTRY_VERIFY_WITH_TIMEOUT(received >= 1, 10000);
    worker.stop();

    const QByteArray sent_jpeg =
        camera_sim::encode_jpeg(camera_sim::scripted_frame(camera_sim::Script::empty, 0));
    const cv::Mat sent =
        cv::imdecode(std::vector<uchar>(sent_jpeg.begin(), sent_jpeg.end()), cv::IMREAD_COLOR);
    QCOMPARE(first.cols, 640);
    QCOMPARE(first.rows, 480);
    // Down to the blocks the stamp shares.
    const cv::Rect above_stamp(0, 0, 640, camera_sim::stamp_top - 16);
    QCOMPARE(cv::norm(first(above_stamp), sent(above_stamp), cv::NORM_INF), 0.0);
    QVERIFY(camera_sim::read_frame_index(first).has_value());
}

void CaptureWorkerTest::a_refused_login_keeps_the_window_responsive() {
    CameraSimulator sim({"--host", "127.0.6.5", "--fps", "50", "--password", "other"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    FrameRecorder recorder(*program.game_page().camthread(), true);
    press_play(program);
    // The GUI thread keeps serving its timers while the worker's tries fail.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QTest::qWait(1500);
    QVERIFY2(ticks >= 25, qPrintable(QString::number(ticks)));
    QVERIFY(recorder.indices().isEmpty());
    QVERIFY(program.game_page().shown_picture().isNull());
    QVERIFY(program.game_page().camthread()->isRunning());
    program.game_page().findChild<QPushButton *>(QStringLiteral("team1_up_btn"))->click();
    QCOMPARE(program.game_page().findChild<QLabel *>(QStringLiteral("team1_num"))->text(),
             QStringLiteral("1"));
    QElapsedTimer clock;
    clock.start();
    program.window().close();
    QVERIFY(clock.elapsed() < stop_bound_ms);
    QVERIFY(program.game_page().camthread()->isFinished());
}

void CaptureWorkerTest::stop_is_quick_in_every_state_data() {
    QTest::addColumn<QStringList>("camera"); // empty: nothing listening
    QTest::addColumn<int>("frames_first");
    QTest::addColumn<int>("settle_ms");
    const LinkLimits limits = quick_link_limits();
    QTest::newRow("streaming") << QStringList{"--fps", "50"} << 5 << 0;
    QTest::newRow("opening, never answered") << QStringList{"--silent"} << 0 << 500;
    QTest::newRow("opening, after the first try gave up")
        << QStringList{"--silent"} << 0 << limits.open_ms + 500;
    QTest::newRow("opening, answer late") << QStringList{"--answer-after", "8000"} << 0 << 1000;
    QTest::newRow("read stalled") << QStringList{"--stall-after", "5"} << 5 << 500;
    // The simulator holds its bytes back for 5 s: the picture is lost, the connection kept.
    QTest::newRow("read held back") << QStringList{"--hold-after", "5"} << 5
                                    << (limits.picture_lost_after_ms + limits.stall_ms) / 2;
    QTest::newRow("pause after a refused login") << QStringList{"--password", "other"} << 0 << 300;
    QTest::newRow("pause after a closed stream") << QStringList{"--close-after", "5"} << 5 << 0;
    QTest::newRow("pause, nothing listening") << QStringList{} << 0 << 300;
    // Past the first pauses, into the longest.
    QTest::newRow("pause, nothing listening, long")
        << QStringList{} << 0 << limits.longest_pause_ms * 3;
}

void CaptureWorkerTest::stop_is_quick_in_every_state() {
    QFETCH(QStringList, camera);
    QFETCH(int, frames_first);
    QFETCH(int, settle_ms);
    const QString host = QStringLiteral("127.0.6.6");
    CameraSimulator sim(QStringList{"--host", host} + camera);
    const bool listening = !camera.isEmpty();
    if (listening) {
        QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    }
    LinkCapture capture(host);
    capture.start();
    QTRY_VERIFY_WITH_TIMEOUT(capture.frames.indices().size() >= frames_first, 10000);
    QTest::qWait(settle_ms);
    QVERIFY(capture.worker.isRunning());
    QElapsedTimer clock;
    clock.start();
    capture.worker.stop();
    QVERIFY2(clock.elapsed() < stop_bound_ms, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(capture.worker.isFinished());
    // Nothing is told after the stop.
    const QList<LinkState> told = capture.link.states;
    QTest::qWait(LinkMonitor::refresh_ms * 3);
    QCOMPARE(capture.link.states, told);
}

void CaptureWorkerTest::stop_before_start_returns_at_once() {
    VideoThread worker;
    worker.stop();
    QVERIFY(!worker.isRunning());
    QVERIFY(!worker.isFinished()); // it never ran
}

void CaptureWorkerTest::a_stopped_worker_streams_again_when_started() {
    CameraSimulator sim({"--host", "127.0.4.12", "--fps", "50"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    VideoThread worker;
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

void CaptureWorkerTest::keeps_the_newest_frame_while_the_receiver_falls_behind() {
    CameraSimulator sim({"--host", "127.0.6.7", "--fps", "100"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    VideoThread worker;
    FrameRecorder recorder(worker, false);
    // Handed back with nothing in flight: ignored, so the bound stays.
    recorder.hand_back(10);
    worker.start_capture(sim.stream_address());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.indices().size(), VideoThread::max_frames_in_flight, 10000);
    // Fifty frame intervals later no more has been handed over, but the camera was read on.
    QTest::qWait(500);
    QCOMPARE(recorder.indices().size(), VideoThread::max_frames_in_flight);
    QVERIFY2(worker.frames_received() >= 25, qPrintable(QString::number(worker.frames_received())));
    QVERIFY(worker.frames_skipped() >= worker.frames_received() / 2);
    // The next frame handed over is the newest, not the one after those already shown.
    recorder.hand_back(1);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.indices().size(), VideoThread::max_frames_in_flight + 1,
                              5000);
    const qint64 next = recorder.indices()[VideoThread::max_frames_in_flight];
    QVERIFY2(next >= 25, qPrintable(recorder.indices_text()));
    recorder.set_hands_back(true);
    recorder.hand_back(VideoThread::max_frames_in_flight);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.indices().size() >= 60, 10000);
    worker.stop();
    QTest::qWait(100); // what was on its way arrives
    // Never out of order, and every picture decoded either handed over or counted skipped
    // (but one that waited when the worker stopped). Each frame's stamp numbers it as the
    // camera's picture it is, so the gaps tell the receiver what it missed, and its arrival
    // comes no earlier than the frame before's.
    const QList<qint64> &indices = recorder.indices();
    const QList<FrameStamp> &stamps = recorder.stamps();
    QCOMPARE(indices.first(), 0);
    QCOMPARE(stamps.first().sequence, 1);
    for (int at = 1; at < indices.size(); ++at) {
        QVERIFY2(indices[at] > indices[at - 1], qPrintable(recorder.indices_text()));
        QCOMPARE(stamps[at].sequence, indices[at] + 1);
        QVERIFY(stamps[at].arrived_ms >= stamps[at - 1].arrived_ms);
    }
    const long long unaccounted =
        worker.frames_received() - worker.frames_skipped() - indices.size();
    QVERIFY2(unaccounted == 0 || unaccounted == 1, qPrintable(QString::number(unaccounted)));
}

void CaptureWorkerTest::a_slow_receiver_is_shown_the_newest_frames_data() {
    QTest::addColumn<int>("handling_ms"); // the receiver's time per frame; the camera's is 20
    QTest::newRow("keeps up") << 5;
    QTest::newRow("twice too slow") << 40;
    QTest::newRow("five times too slow") << 100;
}

// The receiver works through each frame in the GUI thread as a page on a starved processor
// would; the frame it is handed is never more than a few frame times older than the camera's
// newest, however long it goes on. The camera sends frame n at n frame times after its first,
// so a frame's age is the time since the first less its index's share of it.
void CaptureWorkerTest::a_slow_receiver_is_shown_the_newest_frames() {
    QFETCH(int, handling_ms);
    constexpr int frame_ms = 20;
    CameraSimulator sim({"--host", "127.0.6.10", "--fps", "50"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    VideoThread worker;
    worker.set_whole_pictures(true);
    QElapsedTimer clock;
    qint64 oldest_ms = 0;
    int handled = 0;
    QObject receiver;
    connect(
        &worker, &VideoThread::change_pixmap_signal, &receiver,
        [&](const Frame &frame) {
            const std::optional<std::uint32_t> index = camera_sim::read_frame_index(frame);
            if (index && *index == 0) {
                clock.start();
            } else if (index && clock.isValid()) {
                oldest_ms = std::max(oldest_ms, clock.elapsed() - qint64(*index) * frame_ms);
            }
            ++handled;
            QThread::msleep(static_cast<unsigned long>(handling_ms));
            worker.frame_handled();
        },
        Qt::QueuedConnection);
    worker.start_capture(sim.stream_address());
    QTest::qWait(4000);
    worker.stop();
    QVERIFY(handled >= 4000 / std::max(handling_ms, frame_ms) / 2);
    // The frame handled and the newest in the slot, taken up once it is done: two handling
    // times and two frame times at most, and room for a loaded machine.
    const qint64 bound_ms = 2 * handling_ms + 2 * frame_ms + 200;
    QVERIFY2(oldest_ms <= bound_ms,
             qPrintable(QStringLiteral("%1 ms old, more than %2").arg(oldest_ms).arg(bound_ms)));
    if (handling_ms > frame_ms) {
        QVERIFY(worker.frames_skipped() > 0);
    }
}

void CaptureWorkerTest::closing_the_window_while_streaming_stops_the_worker() {
    CameraSimulator sim({"--host", "127.0.6.8", "--fps", "50"});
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
    // than the hand-over lets through, in order and none repeated, and none after them.
    const int at_close = recorder.indices().size();
    QTest::qWait(100);
    const int queued = recorder.indices().size() - at_close;
    QVERIFY2(queued <= VideoThread::max_frames_in_flight, qPrintable(QString::number(queued)));
    QVERIFY2(recorder.in_order(), qPrintable(recorder.indices_text()));
    QTest::qWait(100);
    QCOMPARE(recorder.indices().size(), at_close + queued);
}

QTEST_MAIN(CaptureWorkerTest)
#include "test_capture_worker.moc"
