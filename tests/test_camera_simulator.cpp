/*
 * Tests the simulated camera at two levels. Pictures from scripted_frame go through JPEG into the
 * stamp reader, the ball detector and the referee, and request lines go straight to answer_for.
 * The other tests start the simulator as a process and read its answer over a socket with
 * RawStream, in the order request, head, parts. The frame index stamped into each picture links
 * the two levels: it tells a stream test which frame arrived and whether one was skipped.
 */
#include "camera/jpeg_decoder.h"
#include "camera/stream_address.h"
#include "common/match_state.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/refereed_frames.h"
#include "tools/camera_sim/field_scene.h"
#include "tools/camera_sim/frame_stamp.h"
#include "tools/camera_sim/match_script.h"
#include "tools/camera_sim/scripted_frame.h"
#include "tools/camera_sim/stream_request.h"
#include "vision/ball_detector.h"
#include "vision/frame_step.h"
#include "vision/referee.h"

#include <QSet>
#include <QTcpSocket>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <csignal>
#include <optional>

using namespace camera_sim;

// QFETCH and addColumn carry values in a QVariant, which needs the enum registered.
Q_DECLARE_METATYPE(camera_sim::Answer)

namespace {

// The game page's slider defaults.
const std::array<int, 3> lower_yellow{17, 150, 150};

// Encodes and decodes in one step, so a test sees the losses of JPEG as the program does. The
// bytes are copied into a vector because imdecode takes one.
cv::Mat through_jpeg(const cv::Mat &picture) {
    const QByteArray jpeg = encode_jpeg(picture);
    const std::vector<uchar> bytes(jpeg.begin(), jpeg.end());
    return cv::imdecode(bytes, cv::IMREAD_COLOR);
}

// Records what the referee does, the way the game page would show it.
// A plain HTTP client that reads the Motion-JPEG parts one by one, as they are sent.
class RawStream {
public:
    // Connects and sends the request but reads nothing; head() or body_so_far() comes next. False
    // means that no connection was made within 3 seconds or the request was not sent, and tests
    // use it as the sign that nobody is listening.
    bool request(const QString &host, const QByteArray &target) {
        socket_.connectToHost(host, 9527);
        if (!socket_.waitForConnected(3000)) {
            return false;
        }
        socket_.write("GET " + target + " HTTP/1.1\r\nHost: " + host.toLatin1() + "\r\n\r\n");
        return socket_.waitForBytesWritten(3000);
    }

    // The response head, without the blank line; empty when none came in time.
    QByteArray head(int timeout_ms = 3000) { return read_through("\r\n\r\n", timeout_ms); }

    // Hands over whatever has arrived and empties the buffer. The wait ends early when bytes come,
    // so an empty result means the connection was silent for the whole time or has closed.
    QByteArray body_so_far(int wait_ms) {
        fill(wait_ms);
        return std::exchange(buffer_, QByteArray());
    }

    // The next part's JPEG bytes; nothing when no whole part came in time. `part_head`
    // receives the boundary line and the part's own header lines.
    std::optional<QByteArray> next_part(int timeout_ms, QByteArray *part_head = nullptr) {
        // The header lines are taken off the buffer here. If the picture then fails to arrive, the
        // stream no longer stands at the start of a part, so the call cannot simply be repeated.
        const QByteArray lines = read_through("\r\n\r\n", timeout_ms);
        if (lines.isEmpty()) {
            return std::nullopt;
        }
        if (part_head) {
            *part_head = lines;
        }
        // Stays at -1 when the part has no Content-Length line. The loop below is then skipped and
        // the result is nothing.
        int length = -1;
        for (const QByteArray &line : lines.split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                // The name with its colon is 15 characters long. The split at the line feed leaves
                // a carriage return on the line, which trimmed() removes along with the space.
                length = line.mid(15).trimmed().toInt();
            }
        }
        // The picture gets a deadline of its own, so one call can take up to about twice
        // timeout_ms.
        QDeadlineTimer deadline(timeout_ms);
        // The two extra bytes are the line end after the picture. A part of 1000 bytes is complete
        // once the buffer holds 1002.
        while (length >= 0 && buffer_.size() < length + 2 && !deadline.hasExpired()) {
            fill(static_cast<int>(deadline.remainingTime()));
        }
        // Finding the line end exactly after the announced length shows that Content-Length was
        // right. A wrong length would otherwise show up later as a broken next part.
        if (length < 0 || buffer_.size() < length + 2 || buffer_.mid(length, 2) != "\r\n") {
            return std::nullopt;
        }
        const QByteArray jpeg = buffer_.left(length);
        // Leaves the buffer at the next boundary line, where the following call starts.
        buffer_.remove(0, length + 2);
        return jpeg;
    }

    bool is_open() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    // True when the server closes the connection within the time.
    bool closes_within(int timeout_ms) {
        // Reads in slices of 50 ms, because the socket notices the close while it is being waited
        // on. What arrives meanwhile stays in the buffer, and a test can still fetch it with
        // body_so_far() after the close.
        QDeadlineTimer deadline(timeout_ms);
        while (is_open() && !deadline.hasExpired()) {
            fill(50);
        }
        return !is_open();
    }

private:
    // The one place that moves bytes from the socket to the buffer. It waits only when nothing is
    // there yet, and for at least 1 ms: a negative time would make waitForReadyRead wait without
    // limit.
    void fill(int wait_ms) {
        if (socket_.bytesAvailable() == 0) {
            socket_.waitForReadyRead(std::max(1, wait_ms));
        }
        buffer_ += socket_.readAll();
    }

    // Returns what stands before the mark, drops the mark and keeps the rest. With "ab", the mark
    // and "cd" in the buffer, the result is "ab" and "cd" stays. When the mark does not come in
    // time the buffer is left alone and the result is empty.
    QByteArray read_through(const QByteArray &end, int timeout_ms) {
        QDeadlineTimer deadline(timeout_ms);
        while (!buffer_.contains(end) && !deadline.hasExpired()) {
            fill(static_cast<int>(deadline.remainingTime()));
        }
        const int at = buffer_.indexOf(end);
        if (at < 0) {
            return {};
        }
        const QByteArray taken = buffer_.left(at);
        buffer_.remove(0, at + end.size());
        return taken;
    }

    QTcpSocket socket_;
    QByteArray buffer_;
};

// A picture that cannot be decoded comes back from imdecode empty, with 0 columns, so it fails the
// size test like one of the wrong size. The stamp is read only from a picture of 640 x 480.
std::optional<std::uint32_t> index_of_jpeg(const QByteArray &jpeg) {
    const std::vector<uchar> bytes(jpeg.begin(), jpeg.end());
    const cv::Mat picture = cv::imdecode(bytes, cv::IMREAD_COLOR);
    if (picture.cols != 640 || picture.rows != 480) {
        return std::nullopt;
    }
    return read_frame_index(picture);
}

// The letter outside ASCII, the space and the plus each come out wrong when an address is built
// without percent-encoding, or when the server decodes it differently.
const QString special_user = QString::fromUtf8("ü ser+1");
// In a raw address & would end the value, # would start the fragment, %41 would decode to the
// letter A and + to a space. Each has to survive as itself.
const QString special_password = QStringLiteral("p&ss #w?rd=%41+");

} // namespace

// Several tests start their simulator on the same loopback address. They run one after another,
// and most end with stop(), whose result they check, so that the address is free for the next one.
class CameraSimulatorTest : public QObject {
    Q_OBJECT
private slots:
    void stamp_survives_jpeg_data();
    void stamp_survives_jpeg();
    void pictures_without_a_stamp_read_as_none();
    void ball_colour_stays_in_the_detection_band();
    void program_sees_the_ball_on_the_spot_and_the_empty_field();
    void match_script_plays_goals_on_both_sides();
    void script_repeats_and_counts_frames();
    void answers_data();
    void answers();
    void http_answers_data();
    void http_answers();
    void stream_is_multipart_jpeg_from_frame_zero();
    void repeated_and_damaged_frames_data();
    void repeated_and_damaged_frames();
    void filming_options_change_the_picture();
    void capture_library_reads_special_credentials();
    void faults_data();
    void faults();
    void starts_listening_late();
    void answers_late();
    void answers_with_a_web_page();
    void holds_its_bytes_back_then_goes_on();
    void reboots_once_and_serves_again();
    void serves_connections_one_after_another();
    void refuses_addresses_beyond_loopback_data();
    void refuses_addresses_beyond_loopback();
    void ends_cleanly_on_termination_data();
    void ends_cleanly_on_termination();
    void a_hang_up_ignored_from_the_start_stays_ignored();
};

// The column read_back is separate from index because the stamp holds 24 bits, and the last row
// goes beyond them.
void CameraSimulatorTest::stamp_survives_jpeg_data() {
    QTest::addColumn<int>("script");
    QTest::addColumn<qlonglong>("index");
    QTest::addColumn<uint>("read_back");
    // The script is stored as an int, which Qt Test can carry without registering the enum; the
    // test casts it back.
    const auto add = [](const char *name, Script script, qlonglong index, uint read_back) {
        QTest::newRow(name) << static_cast<int>(script) << index << read_back;
    };
    add("first frame", Script::match, 0, 0);
    add("second frame", Script::match, 1, 1);
    add("ball on the spot", Script::match, 60, 60);
    add("ball at the left edge", Script::match, 200, 200);
    // 256 is the first index whose low eight bits are all zero, so a reader that dropped the
    // second byte would return 0.
    add("byte boundary", Script::empty, 256, 256);
    // Binary 1010 repeated: each bit of the index differs from its neighbours.
    add("alternating bits", Script::centre, 0xAAAAAA, 0xAAAAAA);
    add("largest", Script::match, 0xFFFFFF, 0xFFFFFF);
    // 0x1000005 is 16,777,216 + 5. Only the low 24 bits fit, so it reads back as 5.
    add("wraps after 24 bits", Script::empty, 0x1000005, 5);
}

void CameraSimulatorTest::stamp_survives_jpeg() {
    QFETCH(int, script);
    QFETCH(qlonglong, index);
    QFETCH(uint, read_back);
    const cv::Mat decoded = through_jpeg(scripted_frame(static_cast<Script>(script), index));
    QCOMPARE(decoded.cols, 640);
    QCOMPARE(decoded.rows, 480);
    const std::optional<std::uint32_t> stamp = read_frame_index(decoded);
    // Checked before the value is used, because reading an empty optional is undefined.
    QVERIFY(stamp.has_value());
    QCOMPARE(*stamp, read_back);
}

// Pictures with no valid stamp must give nothing rather than some index: all black, all white, a
// field drawn without a stamp, and a picture smaller than 640 x 480.
void CameraSimulatorTest::pictures_without_a_stamp_read_as_none() {
    QVERIFY(!read_frame_index(cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(0))));
    QVERIFY(!read_frame_index(cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(255))));
    QVERIFY(!read_frame_index(through_jpeg(render_field(std::nullopt))));
    QVERIFY(!read_frame_index(cv::Mat(300, 500, CV_8UC3, cv::Scalar::all(0))));
    cv::Mat damaged = scripted_frame(Script::empty, 77);
    // One index bit flipped.
    cv::rectangle(damaged, cv::Rect(0, stamp_top, 20, 40), cv::Scalar::all(255), cv::FILLED);
    // A wrong bit must make the stamp unreadable and not turn it into a neighbouring index. The
    // stream tests take the index they read as proof of which frame arrived.
    QVERIFY(!read_frame_index(damaged));
}

void CameraSimulatorTest::ball_colour_stays_in_the_detection_band() {
    // The detector blurs the field region 11 x 11 before testing hue, saturation and value.
    const cv::Mat frame = through_jpeg(scripted_frame(Script::centre, 0));
    // The blur is applied to the region alone, so pixels outside the field do not mix into its
    // edge.
    const cv::Rect region(scene::field_left, scene::field_top, 420, 320);
    cv::Mat blurred, hsv;
    cv::GaussianBlur(frame(region), blurred, cv::Size(11, 11), 0, 0);
    cv::cvtColor(blurred, hsv, cv::COLOR_BGR2HSV);
    // The spot is given in coordinates of the whole picture, and the blurred image starts at the
    // region's corner.
    const cv::Point centre(scene::centre_spot_x - region.x, scene::centre_spot_y - region.y);
    int checked = 0;
    for (int y = -scene::ball_radius; y <= scene::ball_radius; ++y) {
        for (int x = -scene::ball_radius; x <= scene::ball_radius; ++x) {
            // The rim blends with the field in the blur; the body must be well inside.
            if (x * x + y * y > 9 * 9) {
                continue;
            }
            // OpenCV stores 8-bit hue in half degrees, from 0 to 179. The limits are tighter than
            // the detector's in these tests, which accepts hue 17 to 30 and saturation and value
            // from 150, so the ball keeps a margin on each side.
            const cv::Vec3b pixel = hsv.at<cv::Vec3b>(centre + cv::Point(x, y));
            QVERIFY2(pixel[0] >= 20 && pixel[0] <= 27 && pixel[1] >= 200 && pixel[2] >= 200,
                     qPrintable(QStringLiteral("HSV %1 %2 %3 at %4,%5")
                                    .arg(pixel[0])
                                    .arg(pixel[1])
                                    .arg(pixel[2])
                                    .arg(x)
                                    .arg(y)));
            ++checked;
        }
    }
    // A disc of radius 9 has 253 whole-pixel points. The count guards against loops that run over
    // too few of them, which would let the test pass with little checked.
    QVERIFY(checked > 200);
}

void CameraSimulatorTest::program_sees_the_ball_on_the_spot_and_the_empty_field() {
    // The program's own frame step with the match running: a ball within the centre circle
    // kicks off, a field without one asks for it.
    for (const Script script : {Script::centre, Script::empty}) {
        // A new match for each script, so that the kick-off from the first does not carry over to
        // the empty field.
        RefereedFrames match(lower_yellow);
        match.frame(through_jpeg(scripted_frame(script, 0)));
        QCOMPARE(match.console.lines,
                 QStringList{script == Script::centre
                                 ? QStringLiteral("game start")
                                 : QStringLiteral("Put the ball in the center")});
    }
}

void CameraSimulatorTest::match_script_plays_goals_on_both_sides() {
    // Every frame of one whole cycle and the kick-off of the next, as the program sees it:
    // JPEG, detection, referee, with the match running. Every goal counts, the brisk ones too.
    RefereedFrames match(lower_yellow);
    // In each cycle the ball first appears at frame 38, as script_repeats_and_counts_frames
    // checks. The five frames from there give the referee time to announce the next kick-off,
    // which is the last line expected.
    const long long frames = match_cycle_frames() + 38 + 5;
    for (long long index = 0; index < frames; ++index) {
        match.frame(through_jpeg(scripted_frame(Script::match, index)));
    }
    const QStringList restart{QStringLiteral("Put the ball in the center"),
                              QStringLiteral("game start")};
    // The console's lines are predicted in full: the request for the ball and the kick-off at the
    // beginning, and the same pair after every goal.
    QStringList expected = restart;
    int team1 = 0;
    int team2 = 0;
    for (int goal = 0; goal < match_cycle_goals(); ++goal) {
        // The script scores left and right in turn, beginning on the left, and a goal on the left
        // counts for team 1. The third goal, number 2 here, is therefore team 1's second, at 2 to
        // 1.
        const bool left = goal % 2 == 0;
        (left ? team1 : team2) += 1;
        expected << QStringLiteral("Team%1 wins! score [ team1 : %2  team2 : %3 ]")
                        .arg(left ? 1 : 2)
                        .arg(team1)
                        .arg(team2)
                 << restart;
    }
    // Joined into one text, so a missing, extra or misplaced line fails the same comparison.
    QCOMPARE(match.console.lines.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

void CameraSimulatorTest::script_repeats_and_counts_frames() {
    const long long cycle = match_cycle_frames();
    // The first 1.5 s at 25 frames per second have no ball, then it lies on the spot.
    QVERIFY(!ball_position(Script::match, 0));
    // 1.5 s at 25 frames per second is 37.5 frames, so 37 is the last frame without a ball and 38
    // the first with one.
    QVERIFY(!ball_position(Script::match, 37));
    QCOMPARE(*ball_position(Script::match, 38),
             cv::Point(scene::centre_spot_x, scene::centre_spot_y));
    // The indices are spread over the cycle. Comparing the optionals covers frames without a ball
    // too: then both sides must be empty.
    for (const long long index : {0LL, 40LL, 100LL, 150LL, 250LL, 390LL, 500LL, 700LL}) {
        QCOMPARE(ball_position(Script::match, index), ball_position(Script::match, index + cycle));
    }
    for (const long long index : {0LL, 1000LL, 123456LL}) {
        QCOMPARE(*ball_position(Script::centre, index),
                 cv::Point(scene::centre_spot_x, scene::centre_spot_y));
        QVERIFY(!ball_position(Script::empty, index));
    }
    // Close to each goal line the ball rests, moves one pixel a frame or moves briskly, and
    // each edge sees all three. Every push ends with the ball wholly past the line.
    QSet<int> left_paces;
    QSet<int> right_paces;
    // Starts at 1 because each frame is compared with the one before it.
    for (long long index = 1; index < cycle; ++index) {
        const auto before = ball_position(Script::match, index - 1);
        const auto now = ball_position(Script::match, index);
        const bool near_a_goal_line =
            now && (now->x < scene::field_left + 40 || now->x > scene::field_right - 40);
        // A frame in which the ball has just appeared has no position before it, so it has no pace
        // to measure.
        if (before && near_a_goal_line) {
            const int pace = std::abs(now->x - before->x);
            // Near a line the ball moves 0 or 1 pixel a frame, or at least 16. The paces between
            // would be neither the slow nor the brisk case that this script is meant to show.
            QVERIFY2(pace <= 1 || pace >= 16, qPrintable(QString::number(index)));
            (now->x < scene::centre_spot_x ? left_paces : right_paces) << pace;
        }
        // The ball vanishes when a push ends. Its last position must have the whole disc outside:
        // the centre plus the radius left of the left line, or the centre minus the radius right
        // of the right one.
        if (before && !now) {
            QVERIFY2(before->x + scene::ball_radius < scene::field_left ||
                         before->x - scene::ball_radius > scene::field_right,
                     qPrintable(QString::number(index)));
        }
    }
    // The sets are exact, so a change to a push in the match script that adds or removes a pace
    // has to be matched here.
    QCOMPARE(left_paces, (QSet<int>{0, 1, 16, 17, 20, 21, 25, 33}));
    QCOMPARE(right_paces, (QSet<int>{0, 1, 18, 19, 20, 29, 38}));
}

// Most rows change one thing about the request. Where two things are wrong, the expected answer
// also fixes which is judged first.
void CameraSimulatorTest::answers_data() {
    QTest::addColumn<QByteArray>("request_line");
    QTest::addColumn<Answer>("answer");
    // Builds the address as the program does and strips the scheme and host, which leaves the path
    // and query that stand in a request line.
    const QByteArray encoded =
        "GET " +
        QUrl(build_stream_address(QStringLiteral("127.0.0.1"), special_user, special_password))
            .toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
        " HTTP/1.1";
    QTest::newRow("encoded special credentials") << encoded << Answer::stream;
    // A request line has three fields parted by spaces. The raw spaces in the user and password
    // make more than three, so the line is refused before the credentials are looked at.
    QTest::newRow("unencoded space breaks the request line")
        << QByteArray("GET /videostream.cgi?loginuse=ü ser+1&loginpas=p&ss #w?rd=%41+ HTTP/1.1")
        << Answer::bad_request;
    // In a query + stands for a space and %2B for a real plus. %2541 becomes %41 and must not be
    // decoded a second time into the letter A.
    QTest::newRow("plus decodes as space")
        << QByteArray(
               "GET /videostream.cgi?loginuse=%C3%BC+ser%2B1&loginpas=p%26ss+%23w%3Frd%3D%2541%2B "
               "HTTP/1.1")
        << Answer::stream;
    // The password ends at the &, so the server compares "p" and takes "ss" as another key.
    QTest::newRow("& in a raw password cuts it")
        << QByteArray("GET /videostream.cgi?loginuse=%C3%BC%20ser%2B1&loginpas=p&ss HTTP/1.1")
        << Answer::unauthorized;
    QTest::newRow("keys in either order")
        << ("GET /videostream.cgi?loginpas=" + QUrl::toPercentEncoding(special_password) +
            "&loginuse=" + QUrl::toPercentEncoding(special_user) + " HTTP/1.0")
        << Answer::stream;
    // The first 21 characters of the encoded line are the method, a space, the path and the
    // question mark. Cutting them off puts the right credentials behind the wrong pair, which
    // still decides.
    QTest::newRow("first occurrence counts")
        << ("GET /videostream.cgi?loginuse=x&loginpas=y&" + encoded.mid(21))
        << Answer::unauthorized;
    QTest::newRow("missing password")
        << QByteArray("GET /videostream.cgi?loginuse=%C3%BC%20ser%2B1 HTTP/1.1")
        << Answer::unauthorized;
    QTest::newRow("no query") << QByteArray("GET /videostream.cgi HTTP/1.1")
                              << Answer::unauthorized;
    // The credentials here are wrong as well, so the answer shows that the path is judged before
    // them.
    QTest::newRow("other path") << QByteArray("GET /snapshot.cgi?loginuse=a&loginpas=b HTTP/1.1")
                                << Answer::not_found;
    QTest::newRow("root") << QByteArray("GET / HTTP/1.1") << Answer::not_found;
    // The path is right and no credentials are given: the method is judged before the login.
    QTest::newRow("post") << QByteArray("POST /videostream.cgi HTTP/1.1") << Answer::not_allowed;
    // Bytes that do not form a method, a target and a version.
    QTest::newRow("garbage") << QByteArray("\x16\x03\x01 hello") << Answer::bad_request;
}

void CameraSimulatorTest::answers() {
    QFETCH(QByteArray, request_line);
    QFETCH(Answer, answer);
    // answer_for is called directly, without a process or a socket. http_answers covers the same
    // decision as it appears on the wire.
    QCOMPARE(answer_for(request_line, {special_user, special_password}), answer);
}

void CameraSimulatorTest::http_answers_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("status_line");
    const QByteArray good =
        QUrl(build_stream_address(QStringLiteral("127.0.4.1"), special_user, special_password))
            .toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QTest::newRow("right credentials") << good << QByteArray("HTTP/1.1 200 OK");
    QTest::newRow("wrong password")
        << QUrl(build_stream_address(QStringLiteral("127.0.4.1"), special_user,
                                     special_password + QLatin1Char('x')))
               .toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
        << QByteArray("HTTP/1.1 401 Unauthorized");
    // This pair is what a simulator started without --user and --password accepts in the tests
    // below. Giving both options must replace it and not add to it.
    QTest::newRow("defaults refused")
        << QByteArray("/videostream.cgi?loginuse=plork&loginpas=plork")
        << QByteArray("HTTP/1.1 401 Unauthorized");
    QTest::newRow("other path") << QByteArray("/index.html")
                                << QByteArray("HTTP/1.1 404 Not Found");
}

void CameraSimulatorTest::http_answers() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, status_line);
    CameraSimulator sim(
        {"--host", "127.0.4.1", "--user", special_user, "--password", special_password});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    RawStream stream;
    QVERIFY(stream.request(sim.host(), target));
    const QByteArray head = stream.head();
    // The status line is what stands before the first line end; the header lines after it are not
    // compared here.
    QCOMPARE(head.left(head.indexOf("\r\n")), status_line);
    // A refusal must also end the connection. The accepted request goes on streaming, so there is
    // no close to wait for.
    if (!status_line.contains("200")) {
        QVERIFY(stream.closes_within(3000));
    }
    QVERIFY(sim.stop());
}

void CameraSimulatorTest::stream_is_multipart_jpeg_from_frame_zero() {
    CameraSimulator sim({"--host", "127.0.4.2", "--fps", "50"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    // Every connection starts the script afresh.
    for (int connection = 0; connection < 2; ++connection) {
        // Declared inside the loop, so the first connection is closed by the destructor before the
        // second is made.
        RawStream stream;
        QVERIFY(stream.request(sim.host(), "/videostream.cgi?loginuse=plork&loginpas=plork"));
        const QByteArray head = stream.head();
        const int at = head.indexOf("boundary=");
        QVERIFY2(head.contains("\r\nContent-Type: multipart/x-mixed-replace;") && at > 0,
                 head.constData());
        // "boundary=" is 9 characters long. The value runs to the end of its header line, and
        // later header lines fall away with the split.
        const QByteArray boundary = head.mid(at + 9).split('\r').first();
        QVERIFY(!boundary.isEmpty());
        for (std::uint32_t index = 0; index < 5; ++index) {
            QByteArray part_head;
            const std::optional<QByteArray> jpeg = stream.next_part(3000, &part_head);
            QVERIFY(jpeg.has_value());
            const QList<QByteArray> lines = part_head.split('\n');
            // In a multipart body each part opens with two hyphens and the boundary named in the
            // response head.
            QCOMPARE(lines.first().trimmed(), "--" + boundary);
            QVERIFY(part_head.contains("\r\nContent-Type: image/jpeg\r\n"));
            QVERIFY(part_head.contains("\r\nContent-Length: " + QByteArray::number(jpeg->size())));
            // The loop counter is the expected stamp, so both connections must begin at frame 0
            // and skip nothing.
            QCOMPARE(index_of_jpeg(*jpeg), std::optional<std::uint32_t>(index));
        }
    }
    QVERIFY(sim.stop());
}

void CameraSimulatorTest::repeated_and_damaged_frames_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected"); // per part: w whole, r repeat, d damaged, g no picture
    QTest::newRow("every third repeated")
        << QStringList{"--repeat-every", "3"} << QStringLiteral("wwrwwrwwr");
    // Every fourth part is damaged, and the kinds go in turn: two that still decode with a
    // warning, then one that is no picture. The row below shows the same turn without whole frames
    // between.
    QTest::newRow("every fourth damaged")
        << QStringList{"--damaged-every", "4"} << QStringLiteral("wwwdwwwdwwwg");
    QTest::newRow("every frame damaged")
        << QStringList{"--damaged-every", "1"} << QStringLiteral("ddgddg");
}

// Reads one part for each letter of the expected text and writes down what it turned out to be.
// The two texts are compared at the end, so a failure shows the whole pattern.
void CameraSimulatorTest::repeated_and_damaged_frames() {
    // As the program's decoder takes them: a repeat is the part before byte for byte, a cut
    // off or corrupt picture decodes with a warning, no picture does not decode.
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    CameraSimulator sim(QStringList{"--host", "127.0.4.9", "--fps", "50"} + options);
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    RawStream stream;
    QVERIFY(stream.request(sim.host(), "/videostream.cgi?loginuse=plork&loginpas=plork"));
    stream.head();
    JpegDecoder decoder;
    QByteArray before;
    QString seen;
    for (int index = 0; index < expected.size(); ++index) {
        const std::optional<QByteArray> jpeg = stream.next_part(3000);
        QVERIFY(jpeg.has_value());
        const JpegDecoder::Result decoded =
            decoder.decode(reinterpret_cast<const unsigned char *>(jpeg->data()),
                           static_cast<std::size_t>(jpeg->size()));
        // The repeat is tested first, because by itself it is a perfectly good picture. Decoded as
        // a whole frame, it would carry the index of the part before.
        if (*jpeg == before) {
            seen += QLatin1Char('r');
        } else if (decoded.outcome == JpegDecoder::Outcome::undecodable) {
            seen += QLatin1Char('g');
        } else if (decoded.outcome == JpegDecoder::Outcome::damaged) {
            seen += QLatin1Char('d');
        } else {
            // The stamp of a whole frame equals the number of its part. In "wwrww" the part at
            // index 2 is a repeat and the one after it carries 3, so a repeated or damaged part
            // uses up a frame of the script.
            QCOMPARE(read_frame_index(decoded.frame), std::optional<std::uint32_t>(index));
            seen += QLatin1Char('w');
        }
        before = *jpeg;
    }
    QCOMPARE(seen, expected);
    QVERIFY(sim.stop());
}

void CameraSimulatorTest::filming_options_change_the_picture() {
    // The same moment of the match, filmed plainly and with each option: what each adds shows
    // in the picture, and the program's detection sees the sticker as a second blob.
    const long long pushing = 470; // a brisk push to the left line, the pusher behind the ball
    const cv::Mat plain = scripted_frame(Script::match, pushing);
    // A negative index stands for the moment chosen above, so most calls name just the robots and
    // the look.
    const auto filmed = [pushing](int robots, const CameraLook &look, long long index = -1) {
        return scripted_frame(Script::match, index < 0 ? pushing : index, Filming{robots, look});
    };
    CameraLook sticker;
    sticker.sticker_side = 8;
    BallDetector detector;
    // The plain picture fixes the starting point of one blob, the ball. The counts below mean
    // something only against that.
    QCOMPARE(detector.detect(through_jpeg(plain), lower_yellow, {30, 255, 255}).blobs.size(),
             std::size_t{1});
    QCOMPARE(detector.detect(through_jpeg(filmed(3, sticker)), lower_yellow, {30, 255, 255})
                 .blobs.size(),
             std::size_t{2});
    // Robots are dark and not in the ball's colour: they add no blob.
    QCOMPARE(
        detector.detect(through_jpeg(filmed(3, {})), lower_yellow, {30, 255, 255}).blobs.size(),
        std::size_t{1});
    // The blob count does not change with robots, so this check is what shows that they were drawn
    // at all.
    QVERIFY(cv::norm(filmed(3, {}), plain, cv::NORM_L1) > 0);
    // Noise is new in every frame; the clean picture of a still scene is the same each time.
    CameraLook noise;
    noise.noise = true;
    QVERIFY(cv::norm(filmed(0, noise, 60), filmed(0, noise, 61), cv::NORM_L1) > 0);
    // At frames 60 and 61 the ball lies still on the spot. The comparison is cut to the field
    // because the stamp outside it differs from frame to frame.
    QCOMPARE(cv::norm(scripted_frame(Script::match, 60)(full_field_region),
                      scripted_frame(Script::match, 61)(full_field_region), cv::NORM_L1),
             0.0);
    // The smear makes a moving ball longer along its travel: more of the row through it
    // differs from the empty field.
    CameraLook blur;
    blur.blur = true;
    const cv::Mat empty = render_field(std::nullopt);
    // Counts the columns in the row through the centre spot whose colour is more than 30 away from
    // the empty field. The test uses a ball moving along that row, so a smear along its travel
    // adds columns.
    const auto ball_width = [&empty](const cv::Mat &picture) {
        int width = 0;
        for (int x = 0; x < picture.cols; ++x) {
            const cv::Vec3b a = picture.at<cv::Vec3b>(scene::centre_spot_y, x);
            const cv::Vec3b b = empty.at<cv::Vec3b>(scene::centre_spot_y, x);
            // Converted to double first: subtracting bytes would clip negative differences to 0
            // and hide the channels in which the ball is darker than the field.
            width += cv::norm(cv::Vec3d(a) - cv::Vec3d(b)) > 30 ? 1 : 0;
        }
        return width;
    };
    QVERIFY2(ball_width(filmed(0, blur)) > ball_width(plain) + 4,
             qPrintable(QStringLiteral("%1 against %2")
                            .arg(ball_width(filmed(0, blur)))
                            .arg(ball_width(plain))));
    // Uneven light: the left of the field darker than its right.
    CameraLook light;
    light.lighting_gradient = true;
    // Frame 0 has no ball, so the two patches below compare bare field.
    const cv::Mat lit = filmed(0, light, 0);
    // Channel 1 is green in OpenCV's order. Both patches are 60 x 60 and lie in the same rows, so
    // only their distance from the left edge differs.
    const double left = cv::mean(lit(cv::Rect(120, 20, 60, 60)))[1];
    const double right = cv::mean(lit(cv::Rect(460, 20, 60, 60)))[1];
    QVERIFY2(left < right * 0.9, qPrintable(QStringLiteral("%1 against %2").arg(left).arg(right)));
}

void CameraSimulatorTest::capture_library_reads_special_credentials() {
    CameraSimulator sim({"--host", "127.0.4.3", "--fps", "50", "--user", special_user, "--password",
                         special_password});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    // Pairs of a property and its value, with the times in milliseconds. They keep a simulator
    // that does not answer from holding up the test.
    const std::vector<int> timeouts{cv::CAP_PROP_OPEN_TIMEOUT_MSEC, 3000,
                                    cv::CAP_PROP_READ_TIMEOUT_MSEC, 3000};
    cv::VideoCapture capture(sim.stream_address(special_user, special_password).toStdString(),
                             cv::CAP_FFMPEG, timeouts);
    QVERIFY(capture.isOpened());
    std::optional<std::uint32_t> previous;
    for (int n = 0; n < 5; ++n) {
        cv::Mat frame;
        QVERIFY(capture.read(frame));
        const std::optional<std::uint32_t> index = read_frame_index(frame);
        QVERIFY(index.has_value());
        // The first index is not required to be 0, since FFmpeg may read ahead while it opens a
        // stream. From there on each frame must follow the one before.
        if (previous) {
            QCOMPARE(*index, *previous + 1);
        }
        previous = index;
    }
    // The right password cut at its &, which is what an unencoded address would have sent.
    cv::VideoCapture refused(sim.stream_address(special_user, QStringLiteral("p&ss")).toStdString(),
                             cv::CAP_FFMPEG, timeouts);
    QVERIFY(!refused.isOpened());
    QVERIFY(sim.stop());
}

// The columns tell what a client sees: how many whole frames come, whether there is a response
// head at all, and whether the server hangs up afterwards.
void CameraSimulatorTest::faults_data() {
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("stall after 3") << QStringList{"--stall-after", "3"} << 3 << true << false;
    // The head is still sent and the stream stops before its first part. The row "silent" differs
    // in that not even the head comes.
    QTest::newRow("stall at once") << QStringList{"--stall-after", "0"} << 0 << true << false;
    QTest::newRow("close after 3") << QStringList{"--close-after", "3"} << 3 << true << true;
    QTest::newRow("silent") << QStringList{"--silent"} << 0 << false << false;
}

void CameraSimulatorTest::faults() {
    QFETCH(QStringList, fault);
    QFETCH(int, frames);
    QFETCH(bool, answers);
    QFETCH(bool, closes);
    CameraSimulator sim(QStringList{"--host", "127.0.4.4", "--fps", "50"} + fault);
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    RawStream stream;
    QVERIFY(stream.request(sim.host(), "/videostream.cgi?loginuse=plork&loginpas=plork"));
    // A silent camera accepts the connection and then sends nothing for a second. The frame checks
    // below need a head, so the test ends here for that row.
    if (!answers) {
        QVERIFY(stream.body_so_far(1000).isEmpty());
        QVERIFY(stream.is_open());
        QVERIFY(sim.stop());
        return;
    }
    QVERIFY(stream.head().startsWith("HTTP/1.1 200 OK"));
    for (int index = 0; index < frames; ++index) {
        const std::optional<QByteArray> jpeg = stream.next_part(3000);
        QVERIFY(jpeg.has_value());
        QCOMPARE(index_of_jpeg(*jpeg), std::optional<std::uint32_t>(index));
    }
    if (closes) {
        QVERIFY(stream.closes_within(3000));
        // No bytes are left over, so the close came between two parts and not in the middle of
        // one.
        QVERIFY(stream.body_so_far(10).isEmpty());
    } else {
        // Twenty frame intervals without a byte, and the connection still up.
        QVERIFY(stream.body_so_far(400).isEmpty());
        QVERIFY(stream.is_open());
    }
    QVERIFY(sim.stop());
}

namespace {

// The credentials accepted by a simulator started without --user and --password.
const QByteArray good_request = "/videostream.cgi?loginuse=plork&loginpas=plork";

// Reads `count` parts and checks they carry the frame indices from `first` on.
bool parts_from(RawStream &stream, std::uint32_t first, int count) {
    for (std::uint32_t index = first; index < first + count; ++index) {
        const std::optional<QByteArray> jpeg = stream.next_part(3000);
        // A part that did not come in time and a part with another index or no readable stamp both
        // end the check. The caller learns that the run was broken, but not where.
        if (!jpeg || index_of_jpeg(*jpeg) != std::optional<std::uint32_t>(index)) {
            return false;
        }
    }
    return true;
}

} // namespace

void CameraSimulatorTest::starts_listening_late() {
    CameraSimulator sim({"--host", "127.0.4.4", "--fps", "50", "--listen-after", "1000"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    QElapsedTimer clock;
    clock.start();
    RawStream early;
    // Nobody listens yet, so the connection is refused. That is how a client tells this case from
    // answers_late, where the connection is made and the head is missing.
    QVERIFY(!early.request(sim.host(), good_request));
    // Waits for the rest of the second and 200 ms more. If the refused attempt took 5 ms, that is
    // 1000 - 5 + 200 = 1195 ms.
    QTest::qWait(1000 - static_cast<int>(clock.elapsed()) + 200);
    RawStream late;
    QVERIFY(late.request(sim.host(), good_request));
    QVERIFY(late.head().startsWith("HTTP/1.1 200 OK"));
    // The script begins with the connection: the second spent not listening has not used up any
    // frames.
    QVERIFY(parts_from(late, 0, 3));
    QVERIFY(sim.stop());
}

void CameraSimulatorTest::answers_late() {
    CameraSimulator sim({"--host", "127.0.4.4", "--fps", "50", "--answer-after", "1000"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    RawStream stream;
    QVERIFY(stream.request(sim.host(), good_request));
    // 700 ms is well inside the delay of 1000, so any byte here came too early.
    QVERIFY(stream.body_so_far(700).isEmpty());
    QVERIFY(stream.is_open());
    // About 300 ms of the delay are left, and 1500 allows for a slow machine.
    QVERIFY(stream.head(1500).startsWith("HTTP/1.1 200 OK"));
    QVERIFY(parts_from(stream, 0, 3));
    QVERIFY(sim.stop());
}

void CameraSimulatorTest::answers_with_a_web_page() {
    CameraSimulator sim({"--host", "127.0.4.4", "--web-page"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    RawStream stream;
    QVERIFY(stream.request(sim.host(), good_request));
    const QByteArray head = stream.head();
    // The status is 200 as for a stream. What tells the two apart is the content type, so that is
    // what the program has to look at.
    QVERIFY2(head.startsWith("HTTP/1.1 200 OK") && head.contains("\r\nContent-Type: text/html"),
             head.constData());
    QVERIFY(stream.closes_within(3000));
    // The page arrived while closes_within() was waiting and is still in the buffer, so it can be
    // read after the connection has gone.
    QVERIFY(stream.body_so_far(10).contains("<html>"));
    QVERIFY(sim.stop());
}

void CameraSimulatorTest::holds_its_bytes_back_then_goes_on() {
    CameraSimulator sim(
        {"--host", "127.0.4.4", "--fps", "50", "--hold-after", "3", "--hold-for", "1000"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    RawStream stream;
    QVERIFY(stream.request(sim.host(), good_request));
    QVERIFY(stream.head().startsWith("HTTP/1.1 200 OK"));
    QVERIFY(parts_from(stream, 0, 3));
    // 600 ms lie inside the pause of 1000. The connection must stay up meanwhile, which sets this
    // fault apart from a drop.
    QVERIFY(stream.body_so_far(600).isEmpty());
    QVERIFY(stream.is_open());
    // The same connection goes on with the next frame: nothing is skipped.
    QVERIFY(parts_from(stream, 3, 5));
    QVERIFY(sim.stop());
}

// Three connections see the three stages: the first is cut after three frames, the second is
// refused while the simulator is away, and the third is served.
void CameraSimulatorTest::reboots_once_and_serves_again() {
    CameraSimulator sim(
        {"--host", "127.0.4.4", "--fps", "50", "--drop-after", "3", "--away-for", "1000"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    RawStream first;
    QVERIFY(first.request(sim.host(), good_request));
    QVERIFY(first.head().startsWith("HTTP/1.1 200 OK"));
    QVERIFY(parts_from(first, 0, 3));
    QVERIFY(first.closes_within(1000));
    RawStream while_away;
    // Must run within the second away, so it follows directly on the close.
    QVERIFY(!while_away.request(sim.host(), good_request));
    QTest::qWait(1200);
    // Back, and it does not go away again.
    RawStream after;
    QVERIFY(after.request(sim.host(), good_request));
    QVERIFY(after.head().startsWith("HTTP/1.1 200 OK"));
    // Ten frames are well past the three after which the first connection was cut, so a second
    // reboot would show here.
    QVERIFY(parts_from(after, 0, 10));
    QVERIFY(after.is_open());
    QVERIFY(sim.stop());
}

// The limit of two frames counts for each connection on its own. All three receive frames 0 and 1
// and are then closed, while the simulator goes on listening for the next.
void CameraSimulatorTest::serves_connections_one_after_another() {
    CameraSimulator sim({"--host", "127.0.4.4", "--fps", "50", "--close-after", "2"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    for (int connection = 0; connection < 3; ++connection) {
        RawStream stream;
        QVERIFY(stream.request(sim.host(), good_request));
        QVERIFY(stream.head().startsWith("HTTP/1.1 200 OK"));
        QVERIFY(parts_from(stream, 0, 2));
        QVERIFY(stream.closes_within(3000));
    }
    QVERIFY(sim.stop());
}

// One address that would listen on every interface, one of a local network and one that is a name.
void CameraSimulatorTest::refuses_addresses_beyond_loopback_data() {
    QTest::addColumn<QString>("host");
    QTest::newRow("any address") << "0.0.0.0";
    QTest::newRow("private network") << "192.168.0.100";
    QTest::newRow("not an address") << "camera.local";
}

void CameraSimulatorTest::refuses_addresses_beyond_loopback() {
    QFETCH(QString, host);
    CameraSimulator sim({"--host", host});
    // start() must fail and explain itself. The word checked in the text shows that the refusal
    // came from the loopback rule and not from, say, a busy port.
    QVERIFY(!sim.start());
    QVERIFY2(sim.error_text().contains(QStringLiteral("loopback")), qPrintable(sim.error_text()));
}

void CameraSimulatorTest::ends_cleanly_on_termination_data() {
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Checks that the three usual ways of ending a program lead to an orderly exit while a picture
// stream is running.
void CameraSimulatorTest::ends_cleanly_on_termination() {
    QFETCH(int, signal_number);
    CameraSimulator sim({"--host", "127.0.4.5", "--fps", "50"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    // With a client streaming, so that the quit happens mid-stream.
    RawStream stream;
    QVERIFY(stream.request(sim.host(), "/videostream.cgi?loginuse=plork&loginpas=plork"));
    QVERIFY(stream.head().startsWith("HTTP/1.1 200 OK"));
    // One whole part has been received, so frames are certainly flowing when the signal arrives.
    QVERIFY(stream.next_part(3000).has_value());
    QCOMPARE(::kill(static_cast<pid_t>(sim.pid()), signal_number), 0);
    QVERIFY(sim.wait_for_exit(5000));
    // Code 0 means that the program ended by itself after the signal. The default action of these
    // signals would have killed it.
    QCOMPARE(sim.exit_code(), 0);
    QVERIFY(stream.closes_within(3000));
}

void CameraSimulatorTest::a_hang_up_ignored_from_the_start_stays_ignored() {
    // As nohup starts a program: the simulator inherits SIGHUP ignored.
    struct sigaction ignore {};
    // An ignored signal stays ignored across exec, whereas a handler is reset to the default.
    // Setting it in the test before the start is what hands it on to the simulator.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    QCOMPARE(::sigaction(SIGHUP, &ignore, &previous), 0);
    CameraSimulator sim({"--host", "127.0.9.12", "--fps", "50"});
    // The result is kept and checked only after the test's own SIGHUP setting has been put back. A
    // QVERIFY here would leave the function on failure, with the signal still ignored for later
    // tests.
    const bool started = sim.start();
    ::sigaction(SIGHUP, &previous, nullptr);
    QVERIFY2(started, qPrintable(sim.error_text()));
    QCOMPARE(::kill(static_cast<pid_t>(sim.pid()), SIGHUP), 0);
    // A whole second without an exit, after which the stream below shows that the simulator still
    // serves clients and does not merely linger.
    QVERIFY2(!sim.wait_for_exit(1000), "a hang-up ended the simulator");
    RawStream stream;
    QVERIFY(stream.request(sim.host(), "/videostream.cgi?loginuse=plork&loginpas=plork"));
    QVERIFY(stream.head().startsWith("HTTP/1.1 200 OK"));
    // Ignoring the hang-up must not make the simulator impossible to stop in the ordinary way.
    QVERIFY(sim.stop());
}

// Runs the class as a program of its own. The moc file below belongs to the Q_OBJECT class defined
// in this source file.
QTEST_MAIN(CameraSimulatorTest)
#include "test_camera_simulator.moc"
