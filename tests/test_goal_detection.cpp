// Goals as the camera sees them: the simulated camera's field with the ball pushed over an
// edge, robots that push and hide it, a yellow-ish sticker, repeated and damaged frames,
// JPEG-coded like the stream, through the program's decoder, frame step, choice of the ball
// and referee, at the frame times of a camera at 25 frames a second.
#include "camera/jpeg_decoder.h"
#include "common/match_state.h"
#include "tests/support/refereed_frames.h"
#include "tools/camera_sim/field_scene.h"
#include "tools/camera_sim/scripted_frame.h"
#include "vision/ball_detector.h"
#include "vision/ball_follower.h"
#include "vision/frame_step.h"
#include "vision/referee.h"

#include <QtTest>

#include <optional>
#include <vector>

using camera_sim::Damage;
using camera_sim::Robot;

namespace {

// The game page's slider defaults.
const HsvBound lower_yellow{17, 150, 150};
const HsvBound upper_yellow{30, 255, 255};

constexpr int region_width = camera_sim::scene::field_right - camera_sim::scene::field_left + 1;
constexpr int last_column = region_width - 1;
constexpr int ball_radius = camera_sim::scene::ball_radius;
constexpr std::int64_t frame_ms = RefereedFrames::frame_ms;
const cv::Point kickoff_spot(215, 160);
const cv::Point region_origin(camera_sim::scene::field_left, camera_sim::scene::field_top);

// How a frame reaches the program.
enum class Delivery {
    whole,
    repeated, // the camera sends the frame before once more instead
    cut_off,
    // Its last rows lost, all of them below the field region, which is whole.
    cut_off_below_the_field,
    corrupt,
    garbage,
    // Replaced by a newer frame before the page took it, as while the page stalls: the page
    // never sees it.
    skipped,
};

// What the camera films in one frame, in field-region coordinates.
struct Scene {
    std::optional<cv::Point> ball;
    std::vector<Robot> robots;
    Delivery delivery = Delivery::whole;
};
using Film = std::vector<Scene>;

// The referee with the match running, fed frame by frame as the program feeds it: the frame's
// field region decoded as the capture thread decodes it, damaged ones left out, then the frame step
// with the ball chosen by the follower, and the referee at the frame's time.
class FilmedMatch {
public:
    explicit FilmedMatch(camera_sim::CameraLook look = {}) : look_(look), frames_(lower_yellow) {}

    void film(const Scene &scene) {
        ++frame_index_;
        camera_sim::Shot shot;
        if (scene.ball) {
            shot.ball = *scene.ball + region_origin;
            if (last_ball_) {
                shot.ball_travel = *scene.ball - *last_ball_;
            }
        }
        last_ball_ = scene.ball;
        for (Robot robot : scene.robots) {
            robot.centre += region_origin;
            shot.robots.push_back(robot);
        }
        // Without noise the same shot gives the same picture: it is coded once.
        if (look_.noise || last_jpeg_.isEmpty() || !same(shot, last_shot_)) {
            last_jpeg_ = camera_sim::encode_jpeg(
                camera_sim::render_field(shot, look_, static_cast<std::uint64_t>(frame_index_)));
        }
        last_shot_ = shot;
        QByteArray sent = last_jpeg_;
        switch (scene.delivery) {
        case Delivery::whole:
            break;
        case Delivery::repeated:
            sent = last_sent_;
            break;
        case Delivery::cut_off:
            sent = camera_sim::damage_jpeg(last_jpeg_, Damage::cut_off);
            break;
        case Delivery::cut_off_below_the_field:
            sent = last_jpeg_.left(last_jpeg_.size() * 9 / 10);
            // Damaged as a whole picture: the cut is real, only out of the field's way.
            QCOMPARE(decoder_
                         .decode(reinterpret_cast<const unsigned char *>(sent.data()),
                                 static_cast<std::size_t>(sent.size()))
                         .outcome,
                     JpegDecoder::Outcome::damaged);
            break;
        case Delivery::corrupt:
            sent = camera_sim::damage_jpeg(last_jpeg_, Damage::corrupt);
            break;
        case Delivery::garbage:
            sent = camera_sim::damage_jpeg(last_jpeg_, Damage::garbage);
            break;
        case Delivery::skipped:
            frames_.frame_lost();
            return;
        }
        last_sent_ = sent;
        const JpegDecoder::Result decoded =
            decoder_.decode(reinterpret_cast<const unsigned char *>(sent.data()),
                            static_cast<std::size_t>(sent.size()), full_field_region);
        // Left out as the capture thread leaves it out.
        if (decoded.outcome != JpegDecoder::Outcome::decoded) {
            ++left_out_;
            frames_.frame_lost();
            return;
        }
        frames_.frame(decoded.frame);
    }

    void film(const std::optional<cv::Point> &ball) { film(Scene{ball, {}, Delivery::whole}); }

    void film(const Film &film_of_ball) {
        for (const Scene &scene : film_of_ball) {
            film(scene);
        }
    }

    const QStringList &lines() const { return frames_.console.lines; }
    QStringList goal_lines() const {
        return frames_.console.lines.filter(QStringLiteral(" wins! "));
    }
    bool in_play() const { return frames_.fields.referee_state() == RefereeState::in_play; }
    int left_out() const { return left_out_; }
    const BallDetector::Detection &detection() { return frames_.step.detector().detection(); }

private:
    static bool same(const camera_sim::Shot &a, const camera_sim::Shot &b) {
        if (a.ball != b.ball || a.ball_travel != b.ball_travel ||
            a.robots.size() != b.robots.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.robots.size(); ++i) {
            if (a.robots[i].centre != b.robots[i].centre ||
                a.robots[i].heading_degrees != b.robots[i].heading_degrees ||
                a.robots[i].sticker != b.robots[i].sticker) {
                return false;
            }
        }
        return true;
    }

    camera_sim::CameraLook look_;
    RefereedFrames frames_;
    JpegDecoder decoder_;
    long long frame_index_ = 0;
    std::optional<cv::Point> last_ball_;
    camera_sim::Shot last_shot_;
    QByteArray last_jpeg_;
    QByteArray last_sent_;
    int left_out_ = 0;
};

Film operator+(Film first, const Film &then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

Film gone(int frames) {
    return Film(frames, Scene{});
}

// Frames without the ball until well past the grace after which a vanished ball scores.
Film stays_gone() {
    return gone(static_cast<int>(referee::goal_grace_ms / frame_ms) + 2);
}

// `film` with its frames `first` to `last` (both included) never seen by the page, which
// stalled meanwhile.
Film stalled(Film film, std::size_t first, std::size_t last) {
    for (std::size_t at = first; at <= last; ++at) {
        film[at].delivery = Delivery::skipped;
    }
    return film;
}

Film still(cv::Point at, int frames) {
    return Film(frames, Scene{at, {}, Delivery::whole});
}

// The robot that pushes the ball, just behind it as it heads along x.
Robot pusher_behind(const cv::Point &ball, int speed) {
    const int direction = speed < 0 ? -1 : 1;
    Robot robot;
    robot.centre =
        ball - cv::Point(direction * (ball_radius + camera_sim::scene::robot_side / 2 + 2), 0);
    robot.heading_degrees = direction > 0 ? 0.0 : 180.0;
    return robot;
}

// A straight push at `speed` pixels a frame from `from` until the ball is wholly past the
// line it heads for, then frames without it past the grace; with `pushed`, a robot behind it.
Film push(cv::Point from, int speed, bool pushed = false) {
    Film film;
    for (cv::Point ball = from; ball.x >= -ball_radius && ball.x < region_width + ball_radius;
         ball.x += speed) {
        Scene scene{ball, {}, Delivery::whole};
        if (pushed) {
            scene.robots.push_back(pusher_behind(ball, speed));
        }
        film.push_back(scene);
    }
    return film + stays_gone();
}

// The ball rolls from `from` to `to` at about `speed` pixels a frame.
Film roll(cv::Point from, cv::Point to, int speed) {
    const cv::Point travel = to - from;
    const int frames = std::max(1, std::max(std::abs(travel.x), std::abs(travel.y)) / speed);
    Film film;
    for (int frame = 0; frame <= frames; ++frame) {
        film.push_back(Scene{from + travel * frame / frames, {}, Delivery::whole});
    }
    return film;
}

// A robot drives over the ball resting at `ball` from the field's side over three frames,
// covers it wholly for `covered` frames and drives back over three; the ball stays where it
// lies. The frames it is wholly out of view are those covered and about one either side.
Film hidden(cv::Point ball, int covered) {
    const int inward = ball.x < region_width / 2 ? 1 : -1;
    Film film;
    const auto with_robot_at = [&](int offset) {
        Robot robot;
        robot.centre = ball + cv::Point(inward * offset, 0);
        robot.heading_degrees = inward > 0 ? 180.0 : 0.0;
        film.push_back(Scene{ball, {robot}, Delivery::whole});
    };
    for (const int offset : {50, 32, 16}) {
        with_robot_at(offset);
    }
    for (int frame = 0; frame < covered; ++frame) {
        with_robot_at(0);
    }
    for (const int offset : {16, 32, 50}) {
        with_robot_at(offset);
    }
    return film;
}

// The ball rolled from the kick-off spot to where `film` begins, then `film`: a ball does
// not jump across the field between two frames.
Film from_the_spot(const Film &film) {
    for (const Scene &scene : film) {
        if (scene.ball) {
            Film in = roll(kickoff_spot, *scene.ball, 12);
            in.pop_back();
            return in + film;
        }
    }
    return film;
}

QString goal_line(int team) {
    return team == 1 ? QStringLiteral("Team1 wins! score [ team1 : 1  team2 : 0 ]")
                     : QStringLiteral("Team2 wins! score [ team1 : 0  team2 : 1 ]");
}

// Where a push from inside the field starts, so that the whole ball is in view for two frames
// before it reaches the line, `phase` of `phases` of a frame's travel further in.
cv::Point push_start(int speed, int phase, int phases) {
    const int pace = std::abs(speed);
    const int start_inside = 2 * ball_radius + 2 * pace + phase * pace / phases;
    const int y = 100 + 30 * (phase % 5);
    return {speed < 0 ? start_inside : last_column - start_inside, y};
}

// The last frame of `film` that shows any of the ball inside the field region.
std::size_t last_frame_in_view(const Film &film) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < film.size(); ++i) {
        const std::optional<cv::Point> &ball = film[i].ball;
        if (ball && ball->x + ball_radius >= 0 && ball->x - ball_radius <= last_column) {
            last = i;
        }
    }
    return last;
}

camera_sim::CameraLook noisy_blurred() {
    camera_sim::CameraLook look;
    look.noise = true;
    look.blur = true;
    return look;
}

Robot sticker_robot(cv::Point at) {
    Robot robot;
    robot.centre = at;
    robot.heading_degrees = 90.0;
    robot.sticker = true;
    return robot;
}

// The same robots in every frame of `film`, beside those already in it.
Film with_robots(Film film, const std::vector<Robot> &robots) {
    for (Scene &scene : film) {
        scene.robots.insert(scene.robots.end(), robots.begin(), robots.end());
    }
    return film;
}

// The pixels of the ball outline's cyan in the detection's picture within `radius` of `at`.
int outline_pixels_near(const cv::Mat &video_color, cv::Point at, int radius) {
    int count = 0;
    for (int y = std::max(0, at.y - radius); y < std::min(video_color.rows, at.y + radius); ++y) {
        for (int x = std::max(0, at.x - radius); x < std::min(video_color.cols, at.x + radius);
             ++x) {
            count += video_color.at<cv::Vec3b>(y, x) == cv::Vec3b(0, 255, 255) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Film)
Q_DECLARE_METATYPE(Delivery)
Q_DECLARE_METATYPE(cv::Point)

class GoalDetectionTest : public QObject {
    Q_OBJECT
private slots:
    void every_push_over_an_edge_scores_data();
    void every_push_over_an_edge_scores();
    void no_goal_data();
    void no_goal();
    void repeated_last_frame_before_leaving_data();
    void repeated_last_frame_before_leaving();
    void hidden_or_scored_data();
    void hidden_or_scored();
    void sticker_is_not_the_ball_data();
    void sticker_is_not_the_ball();
    void outline_follows_the_ball_not_a_larger_sticker();
    void damaged_frame_at_every_moment_data();
    void damaged_frame_at_every_moment();
    void ball_leaves_while_the_page_stalls_data();
    void ball_leaves_while_the_page_stalls();
};

void GoalDetectionTest::every_push_over_an_edge_scores_data() {
    QTest::addColumn<int>("speed");  // pixels a frame, signed: negative heads left
    QTest::addColumn<bool>("harsh"); // noise, blur and a robot pushing
    for (int speed = 1; speed <= 40; ++speed) {
        const QByteArray pace = QByteArray::number(speed) + " px/frame";
        QTest::newRow("left edge, " + pace) << -speed << false;
        QTest::newRow("right edge, " + pace) << speed << false;
    }
    for (int speed = 4; speed <= 40; speed += 4) {
        const QByteArray pace = QByteArray::number(speed) + " px/frame";
        QTest::newRow("pushed, noise and blur, left edge, " + pace) << -speed << true;
        QTest::newRow("pushed, noise and blur, right edge, " + pace) << speed << true;
    }
}

void GoalDetectionTest::every_push_over_an_edge_scores() {
    QFETCH(int, speed);
    QFETCH(bool, harsh);
    const QString goal = goal_line(speed < 0 ? 1 : 2);
    // The phase is where within one frame's travel the ball stands as it nears the line, so
    // the last sighting falls anywhere from just short of the line to a frame's travel inside.
    const int phases = std::min(std::abs(speed), harsh ? 3 : 8);
    QStringList missed;
    for (int phase = 0; phase < phases; ++phase) {
        const cv::Point start = push_start(speed, phase, phases);
        FilmedMatch match(harsh ? noisy_blurred() : camera_sim::CameraLook{});
        match.film(kickoff_spot);
        QCOMPARE(match.lines(), QStringList{QStringLiteral("game start")});
        match.film(from_the_spot(push(start, speed, harsh)));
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
    // Inside the field the whole ball is in view at x 14 to 405; the goal zones begin where
    // part of it has gone over the line.
    QTest::newRow("stops short of the left line, then taken away")
        << roll({120, 160}, {20, 160}, 8) + still({20, 160}, 5) + stays_gone();
    QTest::newRow("stops short of the right line, then taken away")
        << roll({300, 160}, {last_column - 20, 160}, 8) + still({last_column - 20, 160}, 5) +
               stays_gone();
    QTest::newRow("runs along the left edge, then taken away")
        << roll({16, 30}, {16, 290}, 12) + stays_gone();
    QTest::newRow("runs along the right edge, then taken away")
        << roll({last_column - 16, 290}, {last_column - 16, 30}, 12) + stays_gone();
    QTest::newRow("lost mid-field heading left at low speed")
        << roll({200, 160}, {150, 160}, 4) + stays_gone();
    QTest::newRow("lost mid-field heading right at low speed")
        << roll({230, 100}, {300, 120}, 4) + stays_gone();
    QTest::newRow("lost near the left line at low speed")
        << roll({80, 200}, {22, 200}, 2) + stays_gone();
    QTest::newRow("lost near the right line at low speed")
        << roll({last_column - 80, 200}, {last_column - 22, 200}, 2) + stays_gone();
    QTest::newRow("lost mid-field at top speed") << roll({300, 160}, {100, 160}, 40) + stays_gone();
    // Out of view for a few frames and straight back in: not scored.
    for (const int out_frames : {1, 3, 6}) {
        const QByteArray out = QByteArray::number(out_frames) + " frames out";
        QTest::newRow("over the left line and straight back in, " + out)
            << roll({60, 150}, {-20, 150}, 10) + gone(out_frames - 1) +
                   roll({-20, 150}, {60, 150}, 10) + still({60, 150}, 12);
        QTest::newRow("over the right line and straight back in, " + out)
            << roll({last_column - 60, 150}, {last_column + 20, 150}, 10) + gone(out_frames - 1) +
                   roll({last_column + 20, 150}, {last_column - 60, 150}, 10) +
                   still({last_column - 60, 150}, 12);
    }
    // The page stalls as the ball comes to rest short of the line, as a robot hides it at rest
    // on the line, or as it goes out and comes straight back in: the frame after the stall
    // shows the ball again.
    const Film short_of_the_line =
        roll({300, 160}, {last_column - 20, 160}, 8) + still({last_column - 20, 160}, 12);
    QTest::newRow("comes to rest short of the right line while the page stalls")
        << stalled(short_of_the_line, 8, 18) + stays_gone();
    const Film hidden_on_the_line = still({last_column - 4, 200}, 4) +
                                    hidden({last_column - 4, 200}, 5) +
                                    still({last_column - 4, 200}, 12);
    QTest::newRow("half hidden at rest on the right line while the page stalls")
        << stalled(hidden_on_the_line, 5, 15);
    const Film out_and_in = roll({60, 150}, {-20, 150}, 10) + gone(3) +
                            roll({-20, 150}, {60, 150}, 10) + still({60, 150}, 12);
    QTest::newRow("over the left line and straight back in while the page stalls")
        << stalled(out_and_in, 5, 16);
    // A robot half-hides a ball resting on the line, its centre 1 to 10 pixels inside it.
    for (int inside = 1; inside <= 10; ++inside) {
        const QByteArray at = QByteArray::number(inside) + " px inside";
        QTest::newRow("half hidden at rest on the left line, " + at)
            << still({inside, 200}, 4) + hidden({inside, 200}, 5) + still({inside, 200}, 12);
        QTest::newRow("half hidden at rest on the right line, " + at)
            << still({last_column - inside, 200}, 4) + hidden({last_column - inside, 200}, 5) +
                   still({last_column - inside, 200}, 12);
    }
}

void GoalDetectionTest::no_goal() {
    QFETCH(Film, film);
    for (const bool harsh : {false, true}) {
        FilmedMatch match(harsh ? noisy_blurred() : camera_sim::CameraLook{});
        match.film(kickoff_spot);
        match.film(from_the_spot(film));
        QVERIFY2(match.goal_lines().isEmpty(), harsh ? "noise and blur" : "plain");
        QVERIFY(match.in_play()); // still waiting for the ball to come back, no new kick-off
    }
}

void GoalDetectionTest::repeated_last_frame_before_leaving_data() {
    QTest::addColumn<int>("speed");
    for (int speed = 1; speed <= 40; ++speed) {
        const QByteArray pace = QByteArray::number(speed) + " px/frame";
        QTest::newRow("left edge, " + pace) << -speed;
        QTest::newRow("right edge, " + pace) << speed;
    }
}

void GoalDetectionTest::repeated_last_frame_before_leaving() {
    // The camera sends the frame before once more in place of the last that shows the ball:
    // the ball seems to stand still on its last sighting. Both that frame and the one before
    // it, at every phase of the travel.
    QFETCH(int, speed);
    const int phases = std::min(std::abs(speed), 3);
    QStringList missed;
    for (int phase = 0; phase < phases; ++phase) {
        for (const std::size_t back : {0, 1}) {
            Film film = push(push_start(speed, phase, phases), speed);
            film[last_frame_in_view(film) - back].delivery = Delivery::repeated;
            FilmedMatch match;
            match.film(kickoff_spot);
            match.film(from_the_spot(film));
            if (match.goal_lines() != QStringList{goal_line(speed < 0 ? 1 : 2)}) {
                missed << QStringLiteral("phase %1, %2 frames before the last: %3")
                              .arg(phase)
                              .arg(back)
                              .arg(match.goal_lines().join(QStringLiteral("; ")));
            }
        }
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
}

void GoalDetectionTest::hidden_or_scored_data() {
    QTest::addColumn<Film>("film");
    QTest::addColumn<int>("team"); // who scores; 0 for nobody
    const int grace_frames = static_cast<int>(referee::goal_grace_ms / frame_ms);
    for (const int edge : {1, 2}) {
        const QByteArray side = edge == 1 ? "left" : "right";
        // Resting over the line, the centroid of the part in view in the goal zone.
        const cv::Point resting(edge == 1 ? -7 : last_column - 4, 120);
        // Wholly out of view for the frames covered and one either side.
        for (const int covered : {1, 3, grace_frames - 2}) {
            QTest::addRow("%s line, hidden %d frames", side.constData(), covered + 2)
                << still(resting, 3) + hidden(resting, covered) + still(resting, 12) << 0;
        }
        // Covered past the grace: a robot parked on the ball in the goal mouth.
        QTest::addRow("%s line, hidden %d frames", side.constData(), grace_frames + 3)
            << still(resting, 3) + hidden(resting, grace_frames + 1) + still(resting, 12) << edge;
        for (int speed = 4; speed <= 40; speed += 6) {
            QTest::addRow("%s line, scored at %d px/frame", side.constData(), speed)
                << push(push_start(edge == 1 ? -speed : speed, 0, 1), edge == 1 ? -speed : speed,
                        true)
                << edge;
        }
    }
}

void GoalDetectionTest::hidden_or_scored() {
    QFETCH(Film, film);
    QFETCH(int, team);
    for (const bool harsh : {false, true}) {
        FilmedMatch match(harsh ? noisy_blurred() : camera_sim::CameraLook{});
        match.film(kickoff_spot);
        match.film(from_the_spot(film));
        QCOMPARE(match.goal_lines(), team == 0 ? QStringList{} : QStringList{goal_line(team)});
        QCOMPARE(match.in_play(), team == 0);
    }
}

void GoalDetectionTest::sticker_is_not_the_ball_data() {
    QTest::addColumn<int>("sticker_side");
    QTest::addColumn<cv::Point>("sticker_at");
    QTest::addColumn<int>("speed");
    for (const int side : {7, 10, 12, 44}) {
        // The largest covers the centre spot from within the circle, and half of it on a goal
        // line is as large as a ball: it goes beside them.
        const bool larger_than_ball = side > 2 * ball_radius;
        for (const int speed : {-12, 12}) {
            const QByteArray edge = speed < 0 ? "left" : "right";
            const int near_line = speed < 0 ? 30 : last_column - 30;
            QTest::addRow("%d px sticker beside the %s goal", side, edge.constData())
                << side << cv::Point(near_line, 60) << speed;
            if (larger_than_ball) {
                QTest::addRow("%d px sticker beside the centre circle, %s goal", side,
                              edge.constData())
                    << side << cv::Point(kickoff_spot.x + 50, kickoff_spot.y - 40) << speed;
                continue;
            }
            QTest::addRow("%d px sticker on the %s goal line", side, edge.constData())
                << side << cv::Point(speed < 0 ? 6 : last_column - 6, 230) << speed;
            QTest::addRow("%d px sticker in the centre circle, %s goal", side, edge.constData())
                << side << cv::Point(kickoff_spot.x + 20, kickoff_spot.y - 20) << speed;
        }
    }
}

void GoalDetectionTest::sticker_is_not_the_ball() {
    // A robot with a yellow-ish sticker stands still through a kick-off and a goal, and stays
    // while the ball is away: one goal, then the prompt for the ball, and no kick-off from the
    // sticker.
    QFETCH(int, sticker_side);
    QFETCH(cv::Point, sticker_at);
    QFETCH(int, speed);
    for (const bool harsh : {false, true}) {
        camera_sim::CameraLook look = harsh ? noisy_blurred() : camera_sim::CameraLook{};
        look.sticker_side = sticker_side;
        FilmedMatch match(look);
        const std::vector<Robot> robots{sticker_robot(sticker_at)};
        match.film(with_robots(gone(3) + still(kickoff_spot, 3) +
                                   roll(kickoff_spot, push_start(speed, 0, 1), 12) +
                                   push(push_start(speed, 0, 1), speed) + gone(20),
                               robots));
        QCOMPARE(match.lines(),
                 (QStringList{QStringLiteral("Put the ball in the center"),
                              QStringLiteral("game start"), goal_line(speed < 0 ? 1 : 2),
                              QStringLiteral("Put the ball in the center")}));
    }
}

void GoalDetectionTest::outline_follows_the_ball_not_a_larger_sticker() {
    // A sticker far larger than the ball: the largest blob, which the plain detection takes,
    // but the ball is the one on the centre spot, and the outline is drawn round it.
    camera_sim::CameraLook look;
    look.sticker_side = 44;
    FilmedMatch match(look);
    const cv::Point sticker(320, 260);
    const std::vector<Robot> robots{sticker_robot(sticker)};
    match.film(with_robots(still(kickoff_spot, 3) + roll(kickoff_spot, {120, 100}, 10), robots));
    const BallDetector::Detection &seen = match.detection();
    QCOMPARE(seen.blobs.size(), std::size_t{2});
    QVERIFY(seen.fix.area > 2 * seen.blobs[1 - *largest_blob(seen.blobs)].area); // sticker largest
    QVERIFY(outline_pixels_near(seen.video_color, {120, 100}, ball_radius + 4) > 20);
    QCOMPARE(outline_pixels_near(seen.video_color, sticker, 40), 0);
    QCOMPARE(match.lines(), QStringList{QStringLiteral("game start")});
}

void GoalDetectionTest::damaged_frame_at_every_moment_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<int>("left_out");
    // A kick-off, the ball rolled to the right line where it rests half over it, pushed out,
    // away for the grace and more, and put back for the next kick-off.
    const Film film = still(kickoff_spot, 2) + roll(kickoff_spot, {412, 160}, 20) +
                      still({412, 160}, 4) + push({412, 160}, 6) + still(kickoff_spot, 2);
    const Delivery kinds[] = {Delivery::cut_off, Delivery::corrupt, Delivery::garbage};
    for (int at = 0; at < static_cast<int>(film.size()); ++at) {
        const Delivery kind = kinds[at % 3];
        QTest::addRow("frame %d %s", at,
                      kind == Delivery::cut_off   ? "cut off"
                      : kind == Delivery::corrupt ? "corrupt"
                                                  : "no picture")
            << at << kind << 1;
        // Damage below the field region leaves what the referee looks at whole: refereed.
        QTest::addRow("frame %d cut off below the field", at)
            << at << Delivery::cut_off_below_the_field << 0;
    }
}

void GoalDetectionTest::damaged_frame_at_every_moment() {
    QFETCH(int, at);
    QFETCH(Delivery, delivery);
    QFETCH(int, left_out);
    Film film = still(kickoff_spot, 2) + roll(kickoff_spot, {412, 160}, 20) + still({412, 160}, 4) +
                push({412, 160}, 6) + still(kickoff_spot, 2);
    film[static_cast<std::size_t>(at)].delivery = delivery;
    FilmedMatch match;
    match.film(film);
    QCOMPARE(match.left_out(), left_out);
    QCOMPARE(match.lines(), (QStringList{QStringLiteral("game start"), goal_line(2),
                                         QStringLiteral("Put the ball in the center"),
                                         QStringLiteral("game start")}));
}

void GoalDetectionTest::ball_leaves_while_the_page_stalls_data() {
    QTest::addColumn<int>("speed");    // pixels a frame, signed: negative heads left
    QTest::addColumn<int>("stall");    // frames the page never saw
    QTest::addColumn<int>("after");    // frames of the ball in view that the page sees after it
    QTest::addColumn<bool>("sticker"); // a robot with a sticker stands by the goal throughout
    for (const int pace : {4, 8, 16, 33, 40}) {
        // The ball crosses the whole field, so that it is seen moving before a long stall.
        const int frames_in_view = (region_width - 30) / pace;
        for (const int stall : {1, 2, 5, 20, 74}) {
            for (const int after : {0, 2}) {
                if (stall + after + 3 > frames_in_view) {
                    continue;
                }
                for (const int speed : {-pace, pace}) {
                    const char *edge = speed < 0 ? "left" : "right";
                    QTest::addRow("%s edge, %d px/frame, %d frames unseen, %d seen after", edge,
                                  pace, stall, after)
                        << speed << stall << after << false;
                    // Something else seen beside the ball stays something else over a stall:
                    // the ball gone, the sticker is not taken for it.
                    if (stall >= 20 && after == 0) {
                        QTest::addRow(
                            "%s edge, %d px/frame, %d frames unseen, a sticker by the goal", edge,
                            pace, stall)
                            << speed << stall << after << true;
                    }
                }
            }
        }
    }
}

void GoalDetectionTest::ball_leaves_while_the_page_stalls() {
    // The page stalls while the ball heads for a line: the frames that came meanwhile were
    // replaced by newer ones, and the ball went over the line during them (or is seen a few
    // frames short of it just after). The first frame without the ball comes long after the
    // last that showed it move.
    QFETCH(int, speed);
    QFETCH(int, stall);
    QFETCH(int, after);
    QFETCH(bool, sticker);
    const cv::Point far_side(speed < 0 ? last_column - 30 : 30, 140);
    Film film = push(far_side, speed);
    const std::size_t last = last_frame_in_view(film) - after;
    camera_sim::CameraLook look;
    std::vector<Robot> robots;
    if (sticker) {
        look.sticker_side = 10;
        robots.push_back(sticker_robot({speed < 0 ? 40 : last_column - 40, 260}));
    }
    FilmedMatch match(look);
    match.film(with_robots(still(kickoff_spot, 1), robots));
    match.film(with_robots(from_the_spot(stalled(film, last - stall + 1, last)), robots));
    QCOMPARE(match.goal_lines(), QStringList{goal_line(speed < 0 ? 1 : 2)});
    QVERIFY(!match.in_play());
}

QTEST_MAIN(GoalDetectionTest)
#include "test_goal_detection.moc"
