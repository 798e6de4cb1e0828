#include "camera/link_limits.h"
#include "camera/link_status.h"
#include "camera/reconnect_policy.h"
#include "camera/stream_link.h"

#include <QtTest>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

Q_DECLARE_METATYPE(LinkState)

namespace {

constexpr std::int64_t now_ms = 100000;
// Table cells for "no picture yet" and "no fault since the last picture".
constexpr int never = -1;
constexpr int none = -1;

int fault_cell(LinkFault fault) {
    return static_cast<int>(fault);
}

} // namespace

class LinkDecisionsTest : public QObject {
    Q_OBJECT
private slots:
    void status_data();
    void status();
    void a_shorter_limit_moves_the_lost_moment_data();
    void a_shorter_limit_moves_the_lost_moment();
    void open_errors_data();
    void open_errors();
    void pauses_double_up_to_the_ceiling_and_start_over();
};

void LinkDecisionsTest::status_data() {
    QTest::addColumn<int>("picture_ago_ms");
    QTest::addColumn<int>("fault");
    QTest::addColumn<LinkState>("told");
    QTest::addColumn<int>("lost_seconds");

    QTest::newRow("first try under way") << never << none << LinkState::connecting << 0;
    QTest::newRow("refused or unreachable")
        << never << fault_cell(LinkFault::nobody_there) << LinkState::nobody_there << 0;
    QTest::newRow("taken, nothing sent")
        << never << fault_cell(LinkFault::sends_nothing) << LinkState::sends_nothing << 0;
    QTest::newRow("stream ended before its first picture")
        << never << fault_cell(LinkFault::picture_lost) << LinkState::sends_nothing << 0;
    QTest::newRow("login refused")
        << never << fault_cell(LinkFault::login_refused) << LinkState::login_refused << 0;
    QTest::newRow("not a camera") << never << fault_cell(LinkFault::not_camera)
                                  << LinkState::not_camera << 0;

    QTest::newRow("picture just now") << 0 << none << LinkState::live << 0;
    QTest::newRow("picture 2.999 s ago") << 2999 << none << LinkState::live << 0;
    QTest::newRow("picture 3 s ago: lost") << 3000 << none << LinkState::picture_lost << 3;
    QTest::newRow("picture 61.9 s ago") << 61900 << none << LinkState::picture_lost << 61;
    QTest::newRow("stream ended right after a picture")
        << 100 << fault_cell(LinkFault::picture_lost) << LinkState::picture_lost << 0;
    QTest::newRow("lost, then nobody there")
        << 7500 << fault_cell(LinkFault::nobody_there) << LinkState::picture_lost << 7;
    QTest::newRow("lost, then taken and nothing sent")
        << 12900 << fault_cell(LinkFault::sends_nothing) << LinkState::picture_lost << 12;
    // These need the operator, pictures before or not.
    QTest::newRow("lost, then login refused")
        << 10000 << fault_cell(LinkFault::login_refused) << LinkState::login_refused << 0;
    QTest::newRow("lost, then not a camera")
        << 1000 << fault_cell(LinkFault::not_camera) << LinkState::not_camera << 0;
}

void LinkDecisionsTest::status() {
    QFETCH(int, picture_ago_ms);
    QFETCH(int, fault);
    QFETCH(LinkState, told);
    QFETCH(int, lost_seconds);
    LinkHistory history;
    if (picture_ago_ms != never) {
        history.last_picture_ms = now_ms - picture_ago_ms;
    }
    if (fault != none) {
        history.fault_since_picture = static_cast<LinkFault>(fault);
    }
    const LinkStatus status =
        decide_link_status(history, now_ms, LinkLimits{}.picture_lost_after_ms);
    QCOMPARE(static_cast<int>(status.state), static_cast<int>(told));
    QCOMPARE(status.lost_seconds, lost_seconds);
}

void LinkDecisionsTest::a_shorter_limit_moves_the_lost_moment_data() {
    QTest::addColumn<int>("picture_ago_ms");
    QTest::addColumn<LinkState>("told");
    QTest::addColumn<int>("lost_seconds");
    QTest::newRow("0.799 s ago") << 799 << LinkState::live << 0;
    QTest::newRow("0.8 s ago: lost") << 800 << LinkState::picture_lost << 0;
    QTest::newRow("2.5 s ago") << 2500 << LinkState::picture_lost << 2;
}

void LinkDecisionsTest::a_shorter_limit_moves_the_lost_moment() {
    QFETCH(int, picture_ago_ms);
    QFETCH(LinkState, told);
    QFETCH(int, lost_seconds);
    LinkHistory history;
    history.last_picture_ms = now_ms - picture_ago_ms;
    const LinkStatus status = decide_link_status(history, now_ms, 800);
    QCOMPARE(static_cast<int>(status.state), static_cast<int>(told));
    QCOMPARE(status.lost_seconds, lost_seconds);
}

void LinkDecisionsTest::open_errors_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("gave_up");
    QTest::addColumn<LinkFault>("fault");
    QTest::newRow("refused") << AVERROR(ECONNREFUSED) << false << LinkFault::nobody_there;
    QTest::newRow("connect timed out") << AVERROR(ETIMEDOUT) << false << LinkFault::nobody_there;
    QTest::newRow("host unreachable") << AVERROR(EHOSTUNREACH) << false << LinkFault::nobody_there;
    QTest::newRow("network unreachable")
        << AVERROR(ENETUNREACH) << false << LinkFault::nobody_there;
    QTest::newRow("host name not found") << AVERROR(EIO) << false << LinkFault::nobody_there;
    QTest::newRow("no answer in time") << AVERROR_EXIT << true << LinkFault::sends_nothing;
    QTest::newRow("closed before answering") << AVERROR_EOF << false << LinkFault::sends_nothing;
    QTest::newRow("reset before answering")
        << AVERROR(ECONNRESET) << false << LinkFault::sends_nothing;
    QTest::newRow("401") << AVERROR_HTTP_UNAUTHORIZED << false << LinkFault::login_refused;
    QTest::newRow("403") << AVERROR_HTTP_FORBIDDEN << false << LinkFault::login_refused;
    QTest::newRow("400") << AVERROR_HTTP_BAD_REQUEST << false << LinkFault::not_camera;
    QTest::newRow("404") << AVERROR_HTTP_NOT_FOUND << false << LinkFault::not_camera;
    QTest::newRow("other 4xx") << AVERROR_HTTP_OTHER_4XX << false << LinkFault::not_camera;
    QTest::newRow("5xx") << AVERROR_HTTP_SERVER_ERROR << false << LinkFault::not_camera;
    QTest::newRow("not multipart") << AVERROR_INVALIDDATA << false << LinkFault::not_camera;
}

void LinkDecisionsTest::open_errors() {
    QFETCH(int, error);
    QFETCH(bool, gave_up);
    QFETCH(LinkFault, fault);
    QCOMPARE(static_cast<int>(fault_for_open_error(error, gave_up)), static_cast<int>(fault));
}

void LinkDecisionsTest::pauses_double_up_to_the_ceiling_and_start_over() {
    ReconnectPolicy policy;
    QList<int> pauses;
    for (int n = 0; n < 6; ++n) {
        pauses << policy.next_pause_ms();
    }
    QCOMPARE(pauses, (QList<int>{500, 1000, 2000, 4000, 4000, 4000}));
    policy.pictures_flowing();
    QCOMPARE(policy.next_pause_ms(), 500);
    QCOMPARE(policy.next_pause_ms(), 1000);

    // Shorter limits, as the tests of the link's recovery give.
    LinkLimits quick;
    quick.first_pause_ms = 100;
    quick.longest_pause_ms = 300;
    ReconnectPolicy quick_policy(quick);
    pauses.clear();
    for (int n = 0; n < 4; ++n) {
        pauses << quick_policy.next_pause_ms();
    }
    QCOMPARE(pauses, (QList<int>{100, 200, 300, 300}));
    quick_policy.pictures_flowing();
    QCOMPARE(quick_policy.next_pause_ms(), 100);
}

QTEST_APPLESS_MAIN(LinkDecisionsTest)
#include "test_link_decisions.moc"
