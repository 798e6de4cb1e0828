#include "camera/link_monitor.h"
#include "camera/video_thread.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/link_recorder.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// The live picture is back within this long of the camera answering again.
constexpr int back_bound_ms = 5000;

} // namespace

// The capture worker against cameras that fail and come back: the picture comes back by
// itself, and nothing of a stream that goes on is lost.
class LinkRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void the_picture_comes_back_by_itself_data();
    void the_picture_comes_back_by_itself();
};

void LinkRecoveryTest::the_picture_comes_back_by_itself_data() {
    QTest::addColumn<QStringList>("camera");
    // When the camera answers again, in ms after the picture was first lost (or, for a
    // camera that never had a picture out, after the start).
    QTest::addColumn<int>("camera_back_ms");
    QTest::addColumn<int>("losses");
    QTest::addColumn<int>("connections"); // at least
    const LinkLimits limits = quick_link_limits();
    const auto ms = [](int value) { return QString::number(value); };
    // Past the moment the picture counts as lost, short of the moment the connection is
    // given up.
    const int between_lost_and_stall = (limits.picture_lost_after_ms + limits.stall_ms) / 2;
    QTest::newRow("held back past the picture-lost moment, the connection kept")
        << QStringList{"--hold-after", "25", "--hold-for", ms(between_lost_and_stall)}
        << between_lost_and_stall - limits.picture_lost_after_ms << 1 << 1;
    QTest::newRow("held back past the stall limit, opened again")
        << QStringList{"--hold-after", "25", "--hold-for", "30000"}
        << limits.stall_ms - limits.picture_lost_after_ms << 1 << 2;
    QTest::newRow("rebooted, away 2 s")
        << QStringList{"--drop-after", "25", "--away-for", "2000"} << 2000 << 1 << 2;
    QTest::newRow("closes every connection after 20 frames")
        << QStringList{"--close-after", "20"} << 0 << 2 << 3;
    QTest::newRow("up 1.5 s after play") << QStringList{"--listen-after", "1500"} << 1500 << 0 << 1;
    // Slower than the picture-lost moment, which counts only once pictures have come.
    QTest::newRow("slow to answer, past the picture-lost moment")
        << QStringList{"--answer-after", ms(between_lost_and_stall)} << between_lost_and_stall << 0
        << 1;
    const int just_inside_the_open_limit = limits.open_ms - 1000;
    QTest::newRow("first answers just inside the open limit")
        << QStringList{"--answer-after", ms(just_inside_the_open_limit)}
        << just_inside_the_open_limit << 0 << 1;
}

void LinkRecoveryTest::the_picture_comes_back_by_itself() {
    QFETCH(QStringList, camera);
    QFETCH(int, camera_back_ms);
    QFETCH(int, losses);
    QFETCH(int, connections);
    CameraSimulator sim(QStringList{"--host", "127.0.6.13", "--fps", "50"} + camera);
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    LinkCapture capture(sim.host());
    capture.start();
    const auto recovered = [&] {
        const std::optional<QList<int>> runs = capture.frames.runs_from_zero();
        return capture.link.back_ms.size() >= losses && runs && runs->size() >= connections &&
               runs->last() >= 10;
    };
    QTRY_VERIFY_WITH_TIMEOUT(recovered(), 40000);
    const std::optional<QList<int>> runs = capture.frames.runs_from_zero();
    QVERIFY2(runs, qPrintable(capture.frames.indices_text()));
    QVERIFY2(capture.link.lost_ms.size() >= losses, qPrintable(capture.link.states_text()));
    if (losses == 0) {
        QVERIFY(capture.link.first_live_ms);
        QVERIFY2(*capture.link.first_live_ms < camera_back_ms + back_bound_ms,
                 qPrintable(QString::number(*capture.link.first_live_ms)));
        // Connecting, perhaps nothing there yet, then live, and never a picture lost.
        QCOMPARE(capture.link.states.first(), LinkState::connecting);
        QCOMPARE(capture.link.states.last(), LinkState::live);
        QVERIFY2(!capture.link.states.contains(LinkState::picture_lost),
                 qPrintable(capture.link.states_text()));
        QCOMPARE(runs->size(), 1);
        return;
    }
    QCOMPARE(capture.link.states.first(), LinkState::connecting);
    const qint64 back_after_ms = capture.link.back_ms.first() - capture.link.lost_ms.first();
    QVERIFY2(back_after_ms < camera_back_ms + back_bound_ms,
             qPrintable(QString::number(back_after_ms)));
    // The loss was told as such, with the picture shown again after it.
    QVERIFY2(capture.link.states.contains(LinkState::picture_lost),
             qPrintable(capture.link.states_text()));
    QCOMPARE(capture.link.states.last(), LinkState::live);
    if (connections == 1) {
        // The held-back stream went on on its connection, in order.
        QCOMPARE(runs->size(), 1);
    }
}

QTEST_MAIN(LinkRecoveryTest)
#include "test_link_recovery.moc"
