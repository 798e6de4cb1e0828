// Goals as the camera sees them: the simulated camera's field with the ball pushed over an
// edge, JPEG-coded like the stream, through the real ball detection and the referee.
#include "common/match_state.h"
#include "tests/support/recording_console.h"
#include "tools/camera_sim/field_scene.h"
#include "tools/camera_sim/scripted_frame.h"
#include "vision/ball_detector.h"
#include "vision/referee.h"

#include <QtTest>
#include <opencv2/imgcodecs.hpp>

#include <optional>
#include <vector>

namespace {

// The game page's slider defaults.
const HsvBound lower_yellow{17, 150, 150};
const HsvBound upper_yellow{30, 255, 255};

constexpr int region_width = camera_sim::scene::field_right - camera_sim::scene::field_left + 1;
constexpr int ball_radius = camera_sim::scene::ball_radius;
const cv::Point kickoff_spot(215, 160);

// Ball positions in field-region coordinates, one per frame; nothing where no ball is filmed.
using Film = std::vector<std::optional<cv::Point>>;

// The referee with the match running, fed frame by frame by the real detection.
class FilmedMatch {
public:
    FilmedMatch() { flags_.cam_calibration_flag = MatchPhase::running; }

    void film(const std::optional<cv::Point> &ball) {
        std::optional<cv::Point> in_frame;
        if (ball) {
            in_frame =
                *ball + cv::Point(camera_sim::scene::field_left, camera_sim::scene::field_top);
        }
        const QByteArray jpeg = camera_sim::encode_jpeg(camera_sim::render_field(in_frame));
        const cv::Mat frame =
            cv::imdecode(std::vector<uchar>(jpeg.begin(), jpeg.end()), cv::IMREAD_COLOR);
        const BallSighting &sighting =
            detector_.detect(frame, lower_yellow, upper_yellow).fix.sighting;
        referee::step(fields_, flags_, sighting, console_);
    }

    void film(const Film &film_of_ball) {
        for (const auto &ball : film_of_ball) {
            film(ball);
        }
    }

    const QStringList &lines() const { return console_.lines; }
    QStringList goal_lines() const { return console_.lines.filter(QStringLiteral(" wins! ")); }
    bool in_play() const { return fields_.referee_state() == RefereeState::in_play; }

private:
    GameFlags flags_;
    BallMatchFields fields_;
    RecordingConsole console_;
    BallDetector detector_;
};

// A straight push at `speed` pixels a frame from `from` until the ball is wholly past the
// line it heads for, then two frames without it.
Film push(cv::Point from, int speed) {
    Film film;
    for (cv::Point ball = from; ball.x >= -ball_radius && ball.x < region_width + ball_radius;
         ball.x += speed) {
        film.push_back(ball);
    }
    film.insert(film.end(), 2, std::nullopt);
    return film;
}

// The ball rolls from `from` to `to` at about `speed` pixels a frame.
Film roll(cv::Point from, cv::Point to, int speed) {
    const cv::Point travel = to - from;
    const int frames = std::max(1, std::max(std::abs(travel.x), std::abs(travel.y)) / speed);
    Film film;
    for (int frame = 0; frame <= frames; ++frame) {
        film.push_back(from + travel * frame / frames);
    }
    return film;
}

Film operator+(Film first, const Film &then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

Film still(cv::Point at, int frames) {
    return Film(frames, at);
}
Film gone(int frames) {
    return Film(frames, std::nullopt);
}

} // namespace

Q_DECLARE_METATYPE(Film)

class GoalDetectionTest : public QObject {
    Q_OBJECT
private slots:
    void every_push_over_an_edge_scores_data();
    void every_push_over_an_edge_scores();
    void no_goal_data();
    void no_goal();
};

void GoalDetectionTest::every_push_over_an_edge_scores_data() {
    QTest::addColumn<int>("speed"); // pixels a frame, signed: negative heads left
    for (int speed = 2; speed <= 40; ++speed) {
        const QByteArray pace = QByteArray::number(speed) + " px/frame";
        QTest::newRow("left edge, " + pace) << -speed;
        QTest::newRow("right edge, " + pace) << speed;
    }
}

void GoalDetectionTest::every_push_over_an_edge_scores() {
    QFETCH(int, speed);
    const int pace = std::abs(speed);
    const bool leftwards = speed < 0;
    const QString goal = leftwards ? QStringLiteral("Team1 wins! score [ team1 : 1  team2 : 0 ]")
                                   : QStringLiteral("Team2 wins! score [ team1 : 0  team2 : 1 ]");
    // The phase is where within one frame's travel the ball stands as it nears the line, so
    // the last sighting falls anywhere from just short of the line to a frame's travel inside.
    const int phases = std::min(pace, 12);
    QStringList missed;
    for (int phase = 0; phase < phases; ++phase) {
        // Two frames of the whole ball in view before it reaches the line.
        const int start_inside = 2 * ball_radius + 2 * pace + phase * pace / phases;
        const int y = 100 + 30 * (phase % 5);
        const cv::Point start(leftwards ? start_inside : region_width - 1 - start_inside, y);
        FilmedMatch match;
        match.film(kickoff_spot);
        QCOMPARE(match.lines(), QStringList{QStringLiteral("game start")});
        match.film(push(start, speed));
        if (match.goal_lines() != QStringList{goal}) {
            missed << QStringLiteral("start x %1: %2")
                          .arg(start.x)
                          .arg(match.goal_lines().join(QStringLiteral("; ")));
        }
    }
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1 of %2 goals counted; wrong at %3")
                                              .arg(phases - missed.size())
                                              .arg(phases)
                                              .arg(missed.join(QStringLiteral(", ")))));
}

void GoalDetectionTest::no_goal_data() {
    QTest::addColumn<Film>("film");
    const int right = region_width - 1;
    // Inside the field the whole ball is in view at x 14 to 405; the goal zones begin where
    // part of it has gone over the line.
    QTest::newRow("stops short of the left line, then taken away")
        << roll({120, 160}, {20, 160}, 8) + still({20, 160}, 5) + gone(3);
    QTest::newRow("stops short of the right line, then taken away")
        << roll({300, 160}, {right - 20, 160}, 8) + still({right - 20, 160}, 5) + gone(3);
    QTest::newRow("slows to a stop on the left line, then taken away")
        << roll({60, 90}, {10, 90}, 10) + roll({10, 90}, {6, 90}, 2) + still({6, 90}, 3) + gone(3);
    QTest::newRow("runs along the left edge, then taken away")
        << roll({16, 30}, {16, 290}, 12) + gone(3);
    QTest::newRow("runs along the right edge, then taken away")
        << roll({right - 16, 290}, {right - 16, 30}, 12) + gone(3);
    QTest::newRow("lost mid-field heading left at low speed")
        << roll({200, 160}, {150, 160}, 4) + gone(3);
    QTest::newRow("lost mid-field heading right at low speed")
        << roll({230, 100}, {300, 120}, 4) + gone(3);
    QTest::newRow("lost near the left line at low speed")
        << roll({80, 200}, {22, 200}, 2) + gone(3);
    QTest::newRow("lost near the right line at low speed")
        << roll({right - 80, 200}, {right - 22, 200}, 2) + gone(3);
    QTest::newRow("lost mid-field at top speed") << roll({300, 160}, {100, 160}, 40) + gone(3);
}

void GoalDetectionTest::no_goal() {
    QFETCH(Film, film);
    FilmedMatch match;
    match.film(kickoff_spot);
    match.film(film);
    QCOMPARE(match.goal_lines(), QStringList{});
    QVERIFY(match.in_play()); // still waiting for the ball to come back, no new kick-off
}

QTEST_GUILESS_MAIN(GoalDetectionTest)
#include "test_goal_detection.moc"
