#include "camera/camera_socket.h"
#include "camera/http_answer.h"
#include "camera/keep_up_meter.h"
#include "camera/link_limits.h"
#include "camera/link_status.h"
#include "camera/reconnect_policy.h"

#include <QtTest>

#include <cerrno>
#include <optional>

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
    void damaged_pictures_data();
    void damaged_pictures();
    void a_shorter_limit_moves_the_lost_moment_data();
    void a_shorter_limit_moves_the_lost_moment();
    void connect_errors_data();
    void connect_errors();
    void answer_status_data();
    void answer_status();
    void redirect_targets_data();
    void redirect_targets();
    void content_types_data();
    void content_types();
    void pauses_double_up_to_the_ceiling_and_start_over();
    void skipping_is_told_after_two_seconds_data();
    void skipping_is_told_after_two_seconds();
};

void LinkDecisionsTest::status_data() {
    QTest::addColumn<int>("picture_ago_ms");
    QTest::addColumn<int>("fault");
    QTest::addColumn<LinkState>("told");
    QTest::addColumn<int>("lost_seconds");
    QTest::addColumn<bool>("mostly_damaged");

    QTest::newRow("first try under way") << never << none << LinkState::connecting << 0 << false;
    QTest::newRow("refused or unreachable")
        << never << fault_cell(LinkFault::nobody_there) << LinkState::nobody_there << 0 << false;
    QTest::newRow("taken, nothing sent")
        << never << fault_cell(LinkFault::sends_nothing) << LinkState::sends_nothing << 0 << false;
    QTest::newRow("stream ended before its first picture")
        << never << fault_cell(LinkFault::picture_lost) << LinkState::sends_nothing << 0 << false;
    QTest::newRow("login refused")
        << never << fault_cell(LinkFault::login_refused) << LinkState::login_refused << 0 << false;
    QTest::newRow("not a camera") << never << fault_cell(LinkFault::not_camera)
                                  << LinkState::not_camera << 0 << false;

    QTest::newRow("picture just now") << 0 << none << LinkState::live << 0 << false;
    QTest::newRow("picture 2.999 s ago") << 2999 << none << LinkState::live << 0 << false;
    QTest::newRow("picture 3 s ago: lost") << 3000 << none << LinkState::picture_lost << 3 << false;
    QTest::newRow("picture 61.9 s ago") << 61900 << none << LinkState::picture_lost << 61 << false;
    QTest::newRow("stream ended right after a picture")
        << 100 << fault_cell(LinkFault::picture_lost) << LinkState::picture_lost << 0 << false;
    QTest::newRow("lost, then nobody there")
        << 7500 << fault_cell(LinkFault::nobody_there) << LinkState::picture_lost << 7 << false;
    QTest::newRow("lost, then taken and nothing sent")
        << 12900 << fault_cell(LinkFault::sends_nothing) << LinkState::picture_lost << 12 << false;
    // These need the operator, pictures before or not.
    QTest::newRow("lost, then login refused")
        << 10000 << fault_cell(LinkFault::login_refused) << LinkState::login_refused << 0 << false;
    QTest::newRow("lost, then not a camera")
        << 1000 << fault_cell(LinkFault::not_camera) << LinkState::not_camera << 0 << false;
    QTest::newRow("sent elsewhere") << never << fault_cell(LinkFault::sent_elsewhere)
                                    << LinkState::sent_elsewhere << 0 << false;
    QTest::newRow("lost, then sent elsewhere")
        << 5000 << fault_cell(LinkFault::sent_elsewhere) << LinkState::sent_elsewhere << 0 << false;
    // Pictures that mostly arrive damaged, a whole one lately or long ago or never.
    QTest::newRow("damaged, a whole picture just now")
        << 0 << none << LinkState::damaged << 0 << true;
    QTest::newRow("damaged, no whole picture for a minute")
        << 61900 << none << LinkState::damaged << 0 << true;
    QTest::newRow("damaged, never a whole picture")
        << never << none << LinkState::damaged << 0 << true;
    // A fault since says more: the stream itself broke.
    QTest::newRow("damaged, then the stream ended")
        << 100 << fault_cell(LinkFault::picture_lost) << LinkState::picture_lost << 0 << true;
    QTest::newRow("damaged, then login refused")
        << 100 << fault_cell(LinkFault::login_refused) << LinkState::login_refused << 0 << true;
}

void LinkDecisionsTest::status() {
    QFETCH(int, picture_ago_ms);
    QFETCH(int, fault);
    QFETCH(LinkState, told);
    QFETCH(int, lost_seconds);
    QFETCH(bool, mostly_damaged);
    LinkHistory history;
    history.mostly_damaged = mostly_damaged;
    if (picture_ago_ms != never) {
        history.last_picture_ms = now_ms - picture_ago_ms;
    }
    if (fault != none) {
        history.fault_since_picture = static_cast<LinkFault>(fault);
    }
    history.elsewhere = QStringLiteral("10.0.0.7:8080");
    const LinkStatus status =
        decide_link_status(history, now_ms, LinkLimits{}.picture_lost_after_ms);
    QCOMPARE(static_cast<int>(status.state), static_cast<int>(told));
    QCOMPARE(status.lost_seconds, lost_seconds);
    // Where the camera pointed goes with a redirect's status alone.
    QCOMPARE(status.elsewhere,
             told == LinkState::sent_elsewhere ? QStringLiteral("10.0.0.7:8080") : QString());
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

void LinkDecisionsTest::connect_errors_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<LinkFault>("fault");
    QTest::newRow("refused") << ECONNREFUSED << LinkFault::nobody_there;
    QTest::newRow("connect timed out") << ETIMEDOUT << LinkFault::nobody_there;
    QTest::newRow("host unreachable") << EHOSTUNREACH << LinkFault::nobody_there;
    QTest::newRow("network unreachable") << ENETUNREACH << LinkFault::nobody_there;
    QTest::newRow("reset before answering") << ECONNRESET << LinkFault::sends_nothing;
}

void LinkDecisionsTest::connect_errors() {
    QFETCH(int, error);
    QFETCH(LinkFault, fault);
    QCOMPARE(static_cast<int>(fault_for_connect_error(error)), static_cast<int>(fault));
}

void LinkDecisionsTest::damaged_pictures_data() {
    // Arrivals every 40 ms from time 0, "d" damaged and "w" whole, and the verdict after the
    // last of them.
    QTest::addColumn<QString>("arrivals");
    QTest::addColumn<bool>("mostly_damaged");
    QTest::newRow("all damaged for 2 s") << QString(51, QLatin1Char('d')) << true;
    QTest::newRow("all damaged, not yet 2 s") << QString(50, QLatin1Char('d')) << false;
    QTest::newRow("all whole") << QString(60, QLatin1Char('w')) << false;
    QTest::newRow("two in three damaged") << QStringLiteral("ddw").repeated(20) << true;
    QTest::newRow("every other damaged") << QStringLiteral("dw").repeated(30) << false;
    QTest::newRow("one in three damaged") << QStringLiteral("dww").repeated(20) << false;
    // Only the last two seconds count: a damaged past is forgotten, a damaged present is not.
    QTest::newRow("damaged, then whole for 2 s")
        << QString(60, QLatin1Char('d')) + QString(51, QLatin1Char('w')) << false;
    QTest::newRow("whole, then damaged for 2 s")
        << QString(60, QLatin1Char('w')) + QString(51, QLatin1Char('d')) << true;
}

void LinkDecisionsTest::damaged_pictures() {
    QFETCH(QString, arrivals);
    QFETCH(bool, mostly_damaged);
    DamageTally tally;
    std::int64_t at = 0;
    for (const QChar arrival : arrivals) {
        tally.note(arrival == QLatin1Char('d'), at);
        at += 40;
    }
    QCOMPARE(tally.mostly_damaged(at - 40), mostly_damaged);
    QCOMPARE(tally.damaged_count(), static_cast<long long>(arrivals.count(QLatin1Char('d'))));
}

void LinkDecisionsTest::answer_status_data() {
    QTest::addColumn<QByteArray>("status_line");
    QTest::addColumn<int>("fault"); // none: the stream
    QTest::newRow("200") << QByteArray("HTTP/1.1 200 OK") << none;
    QTest::newRow("200 from an HTTP/1.0 server") << QByteArray("HTTP/1.0 200 OK") << none;
    QTest::newRow("200 without a reason") << QByteArray("HTTP/1.1 200") << none;
    QTest::newRow("401") << QByteArray("HTTP/1.1 401 Unauthorized")
                         << fault_cell(LinkFault::login_refused);
    QTest::newRow("403") << QByteArray("HTTP/1.1 403 Forbidden")
                         << fault_cell(LinkFault::login_refused);
    QTest::newRow("301") << QByteArray("HTTP/1.1 301 Moved Permanently")
                         << fault_cell(LinkFault::sent_elsewhere);
    QTest::newRow("302") << QByteArray("HTTP/1.1 302 Found")
                         << fault_cell(LinkFault::sent_elsewhere);
    QTest::newRow("307") << QByteArray("HTTP/1.1 307 Temporary Redirect")
                         << fault_cell(LinkFault::sent_elsewhere);
    QTest::newRow("204") << QByteArray("HTTP/1.1 204 No Content")
                         << fault_cell(LinkFault::not_camera);
    QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found")
                         << fault_cell(LinkFault::not_camera);
    QTest::newRow("500") << QByteArray("HTTP/1.1 500 Internal Server Error")
                         << fault_cell(LinkFault::not_camera);
    QTest::newRow("no HTTP at all")
        << QByteArray("\xff\xd8\xff\xe0") << fault_cell(LinkFault::not_camera);
    QTest::newRow("a code of four digits")
        << QByteArray("HTTP/1.1 2000 OK") << fault_cell(LinkFault::not_camera);
    QTest::newRow("a code that is no number")
        << QByteArray("HTTP/1.1 2x0 OK") << fault_cell(LinkFault::not_camera);
    QTest::newRow("lower-case protocol")
        << QByteArray("http/1.1 200 OK") << fault_cell(LinkFault::not_camera);
}

void LinkDecisionsTest::answer_status() {
    QFETCH(QByteArray, status_line);
    QFETCH(int, fault);
    const std::optional<int> status = http_answer::status_of(status_line.toStdString());
    const std::optional<LinkFault> found =
        status ? http_answer::fault_for_status(*status) : LinkFault::not_camera;
    QCOMPARE(found ? fault_cell(*found) : none, fault);
}

void LinkDecisionsTest::redirect_targets_data() {
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QByteArray>("shown");
    const QByteArray camera = "192.168.0.100:9527";
    QTest::newRow("another host") << QByteArray("http://10.0.0.9/videostream.cgi")
                                  << QByteArray("10.0.0.9");
    QTest::newRow("another port") << QByteArray("http://192.168.0.100:8080/live")
                                  << QByteArray("192.168.0.100:8080");
    QTest::newRow("header names in any case, blanks around")
        << QByteArray("HTTPS://cam.example:443/x?y") << QByteArray("cam.example:443");
    // The password of a user name in the address is never shown, nor the query.
    QTest::newRow("user and password in the address")
        << QByteArray("http://admin:s3cret@10.0.0.9/x?loginpas=s3cret") << QByteArray("10.0.0.9");
    QTest::newRow("no scheme, host of its own")
        << QByteArray("//10.0.0.9:81/x") << QByteArray("10.0.0.9:81");
    QTest::newRow("a path on the same camera")
        << QByteArray("/login.html?loginpas=s3cret") << camera;
    QTest::newRow("a bare file name") << QByteArray("index.html") << camera;
    QTest::newRow("control characters and markup left out")
        << QByteArray("http://10.0.0.9\x1b[2J<b>/") << QByteArray("10.0.0.9[2Jb");
}

void LinkDecisionsTest::redirect_targets() {
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(
                 http_answer::redirect_target(location.toStdString(), "192.168.0.100:9527")),
             shown);
}

void LinkDecisionsTest::content_types_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("multipart");
    QTest::addColumn<QByteArray>("boundary");
    QTest::newRow("a camera's stream")
        << QByteArray("Content-Type: multipart/x-mixed-replace;boundary=vexloframe") << true
        << QByteArray("vexloframe");
    QTest::newRow("quoted, with a space and another parameter")
        << QByteArray("content-type:  Multipart/X-Mixed-Replace; boundary=\"--Ab c\"; x=1") << true
        << QByteArray("--Ab c");
    QTest::newRow("no boundary named")
        << QByteArray("Content-Type: multipart/x-mixed-replace") << true << QByteArray();
    QTest::newRow("a web page") << QByteArray("Content-Type: text/html") << false << QByteArray();
    QTest::newRow("one picture") << QByteArray("Content-Type: image/jpeg") << false << QByteArray();
}

void LinkDecisionsTest::content_types() {
    QFETCH(QByteArray, header);
    QFETCH(bool, multipart);
    QFETCH(QByteArray, boundary);
    const std::optional<std::string> type =
        http_answer::header_value(header.toStdString(), "content-type");
    QVERIFY(type);
    const std::optional<std::string> found = http_answer::multipart_boundary(*type);
    QCOMPARE(found.has_value(), multipart);
    if (found) {
        QCOMPARE(QByteArray::fromStdString(*found), boundary);
    }
    // Another header is not taken for it.
    QVERIFY(!http_answer::header_value("Content-Length: 10", "content-type"));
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

void LinkDecisionsTest::skipping_is_told_after_two_seconds_data() {
    // Looked at every 200 ms, as the monitor does, from 0 to `look_at_ms`; 6 pictures decoded
    // each time, `skipped` of them skipped at the looks within [from, until).
    QTest::addColumn<int>("from_ms");
    QTest::addColumn<int>("until_ms");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("look_at_ms");
    QTest::addColumn<int>("told"); // none: nothing told
    QTest::newRow("keeping up") << 0 << 0 << 0 << 6000 << none;
    QTest::newRow("skipping for 2 s") << 1000 << 10000 << 4 << 3000 << none;
    QTest::newRow("skipping for 2.2 s") << 1000 << 10000 << 4 << 3200 << 67;
    QTest::newRow("one in six, for long") << 1000 << 10000 << 1 << 8000 << 17;
    QTest::newRow("all but none") << 1000 << 10000 << 6 << 8000 << 100;
    QTest::newRow("stopped 0.8 s ago: still told") << 1000 << 5000 << 4 << 5600 << 40;
    QTest::newRow("stopped 1 s ago: no more") << 1000 << 5000 << 4 << 5800 << none;
    QTest::newRow("a short burst") << 1000 << 1400 << 6 << 3000 << none;
}

void LinkDecisionsTest::skipping_is_told_after_two_seconds() {
    QFETCH(int, from_ms);
    QFETCH(int, until_ms);
    QFETCH(int, skipped);
    QFETCH(int, look_at_ms);
    QFETCH(int, told);
    KeepUpMeter meter;
    long long decoded_total = 0;
    long long skipped_total = 0;
    for (int at = 0; at <= look_at_ms; at += 200) {
        decoded_total += 6;
        if (at >= from_ms && at < until_ms) {
            skipped_total += skipped;
        }
        meter.note(at, decoded_total, skipped_total);
    }
    QCOMPARE(meter.skipped_percent().value_or(none), told);
}

QTEST_APPLESS_MAIN(LinkDecisionsTest)
#include "test_link_decisions.moc"
