#include "tests/support/field_frames.h"
#include "tools/camera_sim/field_scene.h"
#include "vision/ball_colour_pick.h"
#include "vision/ball_detector.h"

#include <QtTest>
#include <opencv2/imgproc.hpp>

#include <cmath>

Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(PickOutcome)
Q_DECLARE_METATYPE(cv::Scalar)

namespace {

const HsvBound upper{30, 255, 255};
// Bounds that lose every ball below: hue 29 and up, brightness 250 and up. The simulated
// camera's lit ball is that bright but more orange; the others are that yellow but darker.
const HsvBound lost{29, 150, 250};
// An orange-yellow ball, the simulator's, with a highlight and shade on it.
const cv::Scalar ball_bgr(0, 216, 255);
// A sticker a shade more orange and less saturated than the ball.
const cv::Scalar sticker_bgr(20, 180, 245);

using field_frames::in_frame;

// The ball lit from the top left: darker towards the far rim, a near-white highlight.
void draw_shaded_ball(cv::Mat &frame, cv::Point centre, int radius) {
    const cv::Point highlight = centre + cv::Point(-radius / 3, -radius / 3);
    for (int y = centre.y - radius; y <= centre.y + radius; ++y) {
        for (int x = centre.x - radius; x <= centre.x + radius; ++x) {
            const double d = std::hypot(x - centre.x, y - centre.y);
            if (d > radius) {
                continue;
            }
            const double lit = std::hypot(x - highlight.x, y - highlight.y) / (1.5 * radius);
            const double shade = 1.0 - 0.45 * std::min(lit, 1.0);
            const double glare = std::max(0.0, 1.0 - lit * 4.0) * 0.7;
            cv::Vec3b &p = frame.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c) {
                const double lit_colour = ball_bgr[c] * shade;
                p[c] = cv::saturate_cast<uchar>(lit_colour + (255 - lit_colour) * glare);
            }
        }
    }
}

// Brighter at the right than at the left, with a shadow band across the middle.
void light_unevenly(cv::Mat &frame) {
    for (int y = 0; y < frame.rows; ++y) {
        for (int x = 0; x < frame.cols; ++x) {
            double light = 0.6 + 0.4 * x / frame.cols;
            if (y > 140 && y < 200) {
                light *= 0.75;
            }
            cv::Vec3b &p = frame.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c) {
                p[c] = cv::saturate_cast<uchar>(p[c] * light);
            }
        }
    }
}

void draw_robot(cv::Mat &frame, cv::Point region_centre, int side, bool sticker) {
    const cv::Point c = in_frame(region_centre.x, region_centre.y);
    cv::rectangle(frame, c - cv::Point(side / 2, side / 2), c + cv::Point(side / 2, side / 2),
                  cv::Scalar(45, 42, 40), cv::FILLED);
    if (sticker) {
        cv::rectangle(frame, c - cv::Point(10, 10), c + cv::Point(10, 10), sticker_bgr, cv::FILLED);
    }
}

// The simulated camera's picture of a shot: the ball at `ball` (field-region coordinates),
// robots at theirs, under the light given.
cv::Mat filmed(cv::Point ball, bool uneven_light, std::vector<camera_sim::Robot> robots = {},
               int sticker_side = 0, bool noise = false) {
    camera_sim::Shot shot;
    shot.ball = in_frame(ball.x, ball.y);
    for (camera_sim::Robot &robot : robots) {
        robot.centre = in_frame(robot.centre.x, robot.centre.y);
    }
    shot.robots = std::move(robots);
    camera_sim::CameraLook look;
    look.lighting_gradient = uneven_light;
    look.sticker_side = sticker_side;
    look.noise = noise;
    return camera_sim::render_field(shot, look, 7);
}

// Mask pixels farther than `reach` from `centre` (field-region coordinates).
int mask_pixels_away(const cv::Mat &mask, cv::Point centre, int reach) {
    cv::Mat near = cv::Mat::zeros(mask.size(), CV_8UC1);
    cv::circle(near, centre, reach, cv::Scalar(255), cv::FILLED);
    cv::Mat away;
    cv::bitwise_and(mask, ~near, away);
    return cv::countNonZero(away);
}

} // namespace

class BallColourPickTest : public QObject {
    Q_OBJECT
private slots:
    void chosen_bounds_find_the_ball_data();
    void chosen_bounds_find_the_ball();
    void clicks_that_change_nothing_data();
    void clicks_that_change_nothing();
    void bounds_stay_in_the_sliders_ranges_data();
    void bounds_stay_in_the_sliders_ranges();
};

void BallColourPickTest::chosen_bounds_find_the_ball_data() {
    QTest::addColumn<cv::Mat>("frame");
    QTest::addColumn<QPoint>("ball");  // field-region centre of the ball
    QTest::addColumn<QPoint>("click"); // field-region point clicked
    QTest::addColumn<int>("radius");
    QTest::addColumn<QPoint>("distractor"); // where a sticker sits, (0, 0) for none

    {
        cv::Mat frame = field_frames::field();
        field_frames::draw_ball(frame, 120, 90, 14);
        QTest::newRow("flat ball") << frame << QPoint(120, 90) << QPoint(123, 88) << 14 << QPoint();
    }
    {
        cv::Mat frame = field_frames::field();
        draw_shaded_ball(frame, in_frame(300, 230), 15);
        light_unevenly(frame);
        // Clicked on the shaded side, away from the highlight.
        QTest::newRow("shaded ball, uneven light")
            << frame << QPoint(300, 230) << QPoint(306, 236) << 15 << QPoint();
    }
    {
        cv::Mat frame = field_frames::field();
        draw_shaded_ball(frame, in_frame(80, 170), 14);
        light_unevenly(frame); // the ball in the shadow band
        QTest::newRow("shaded ball in the shadow band")
            << frame << QPoint(80, 170) << QPoint(80, 170) << 14 << QPoint();
    }
    {
        // The centre line is drawn at x 215, three pixels wide.
        cv::Mat frame = field_frames::field();
        draw_shaded_ball(frame, in_frame(230, 60), 14);
        QTest::newRow("ball by the white line")
            << frame << QPoint(230, 60) << QPoint(232, 62) << 14 << QPoint();
    }
    {
        cv::Mat frame = field_frames::field();
        draw_shaded_ball(frame, in_frame(330, 100), 14);
        draw_robot(frame, cv::Point(330 - 22, 100), 44, false); // covers the left half
        QTest::newRow("ball half under a robot")
            << frame << QPoint(336, 100) << QPoint(338, 100) << 14 << QPoint();
    }
    {
        cv::Mat frame = field_frames::field();
        draw_shaded_ball(frame, in_frame(150, 250), 14);
        draw_robot(frame, cv::Point(330, 250), 50, true);
        light_unevenly(frame);
        QTest::newRow("a sticker in view")
            << frame << QPoint(150, 250) << QPoint(152, 252) << 14 << QPoint(330, 250);
    }

    {
        // Clicked by the region's edge: the window round the click is cut short there.
        cv::Mat frame = field_frames::field();
        draw_shaded_ball(frame, in_frame(404, 304), 14);
        light_unevenly(frame);
        QTest::newRow("ball in the region's corner")
            << frame << QPoint(404, 304) << QPoint(410, 309) << 14 << QPoint();
    }

    // The same cases as the simulated camera films them: its ball is a sphere lit from the
    // upper left, its light brighter to the right with a band of shadow over the centre.
    constexpr int r = camera_sim::scene::ball_radius;
    const QPoint spot(camera_sim::scene::centre_spot_x - full_field_region.x,
                      camera_sim::scene::centre_spot_y - full_field_region.y);
    const auto at = [](const QPoint &p) { return cv::Point(p.x(), p.y()); };
    QTest::newRow("filmed: flat ball")
        << filmed(at(spot), false) << spot << spot + QPoint(3, 3) << r << QPoint();
    QTest::newRow("filmed: ball in the shadow band")
        << filmed(at(spot), true) << spot << spot + QPoint(4, 4) << r << QPoint();
    const QPoint bright(370, 80);
    QTest::newRow("filmed: ball in the bright light")
        << filmed(at(bright), true) << bright << bright + QPoint(4, 4) << r << QPoint();
    // Touching the centre line, in the shadow band, clicked on the side away from the line.
    const QPoint by_line = spot + QPoint(r + 2, -60);
    QTest::newRow("filmed: ball by the white line")
        << filmed(at(by_line), true) << by_line << by_line + QPoint(5, 3) << r << QPoint();
    // A robot over the ball's left half.
    const QPoint half_hidden(120, 220);
    camera_sim::Robot over;
    over.centre = at(half_hidden) - cv::Point(camera_sim::scene::robot_side / 2, 0);
    QTest::newRow("filmed: ball half under a robot")
        << filmed(at(half_hidden), true, {over}) << half_hidden + QPoint(6, 0)
        << half_hidden + QPoint(7, 2) << r << QPoint();
    // A 30-pixel sticker on a robot along the top touch line, a noisy camera.
    camera_sim::Robot carrier;
    carrier.centre = cv::Point(300, 34);
    carrier.sticker = true;
    const QPoint sticker(300 - 4, 34);
    QTest::newRow("filmed: a sticker in view, noise")
        << filmed(at(spot), true, {carrier}, 30, true) << spot << spot + QPoint(4, 4) << r
        << sticker;
}

void BallColourPickTest::chosen_bounds_find_the_ball() {
    QFETCH(cv::Mat, frame);
    QFETCH(QPoint, ball);
    QFETCH(QPoint, click);
    QFETCH(int, radius);
    QFETCH(QPoint, distractor);

    BallDetector detector;
    QVERIFY(!detector.detect(frame, lost, upper).fix.sighting.found);
    if (!distractor.isNull()) {
        // The default band takes the sticker along with the ball: what the click is for.
        const cv::Mat &mask = detector.detect(frame, {17, 150, 150}, upper).img_mask;
        QVERIFY(mask.at<uchar>(distractor.y(), distractor.x()) != 0);
    }

    const ColourPick pick = pick_ball_colour(frame, cv::Point(click.x(), click.y()), upper);
    QCOMPARE(pick.outcome, PickOutcome::picked);
    QVERIFY(pick.patch_pixels >= colour_pick::smallest_patch);
    QVERIFY(pick.patch_pixels <= int(4 * radius * radius));

    const BallDetector::Detection &found = detector.detect(frame, pick.lower, upper);
    QVERIFY(found.fix.sighting.found);
    const QPoint centre(found.fix.sighting.center.x, found.fix.sighting.center.y);
    QVERIFY2((centre - ball).manhattanLength() <= radius,
             qPrintable(QStringLiteral("ball seen at %1, %2 with bounds %3, %4, %5")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(pick.lower[0])
                            .arg(pick.lower[1])
                            .arg(pick.lower[2])));
    // Nothing of the field, its lines, the robot or the sticker is taken for the ball.
    QCOMPARE(mask_pixels_away(found.img_mask, cv::Point(ball.x(), ball.y()), radius + 6), 0);
    // And most of the ball is.
    const int on_ball = cv::countNonZero(found.img_mask);
    QVERIFY2(on_ball >= int(0.4 * CV_PI * radius * radius), qPrintable(QString::number(on_ball)));
}

void BallColourPickTest::clicks_that_change_nothing_data() {
    QTest::addColumn<cv::Mat>("frame");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<PickOutcome>("outcome");

    cv::Mat field = field_frames::field();
    field_frames::draw_ball(field, 120, 90, 14);
    draw_robot(field, cv::Point(300, 100), 44, false);
    QTest::newRow("grass") << field << QPoint(60, 250) << PickOutcome::not_ball;
    QTest::newRow("white line") << field << QPoint(215, 250) << PickOutcome::not_ball;
    QTest::newRow("robot") << field << QPoint(300, 100) << PickOutcome::not_ball;
    QTest::newRow("left of the region") << field << QPoint(-1, 90) << PickOutcome::outside;
    QTest::newRow("below the region") << field << QPoint(120, 320) << PickOutcome::outside;

    cv::Mat speck = field_frames::field();
    cv::rectangle(speck, in_frame(100, 100), in_frame(103, 103), cv::Scalar(0, 255, 255),
                  cv::FILLED);
    cv::rectangle(speck, in_frame(90, 200), in_frame(99, 209), cv::Scalar(0, 255, 255), cv::FILLED);
    // A 4 x 4 dot blurs below ball colour; a 10 x 10 one keeps a core the opening removes.
    QTest::newRow("4 x 4 dot") << speck << QPoint(101, 101) << PickOutcome::not_ball;
    QTest::newRow("speck") << speck << QPoint(94, 204) << PickOutcome::too_small;

    cv::Mat sheet = field_frames::field();
    cv::rectangle(sheet, in_frame(150, 60), in_frame(330, 260), ball_bgr, cv::FILLED);
    QTest::newRow("a yellow sheet") << sheet << QPoint(240, 160) << PickOutcome::too_large;

    QTest::newRow("no picture") << cv::Mat() << QPoint(10, 10) << PickOutcome::outside;
    QTest::newRow("frame without a field region")
        << cv::Mat(8, 100, CV_8UC3, ball_bgr) << QPoint(0, 0) << PickOutcome::outside;
}

void BallColourPickTest::clicks_that_change_nothing() {
    QFETCH(cv::Mat, frame);
    QFETCH(QPoint, click);
    QFETCH(PickOutcome, outcome);
    const ColourPick pick = pick_ball_colour(frame, cv::Point(click.x(), click.y()), upper);
    QCOMPARE(int(pick.outcome), int(outcome));
}

void BallColourPickTest::bounds_stay_in_the_sliders_ranges_data() {
    QTest::addColumn<cv::Scalar>("ball");
    QTest::addColumn<int>("lowest_hue");
    QTest::addColumn<int>("highest_hue");
    // Hue 0: the margin would take it below the slider's 0.
    QTest::newRow("red ball") << cv::Scalar(0, 0, 255) << 0 << 0;
    // Hue 30, the upper bound's: the lower bound stays at or under it.
    QTest::newRow("pure yellow ball") << cv::Scalar(0, 255, 255) << 26 << 30;
}

void BallColourPickTest::bounds_stay_in_the_sliders_ranges() {
    QFETCH(cv::Scalar, ball);
    QFETCH(int, lowest_hue);
    QFETCH(int, highest_hue);
    cv::Mat frame = field_frames::field();
    cv::circle(frame, in_frame(200, 150), 14, ball, cv::FILLED);
    const ColourPick pick = pick_ball_colour(frame, cv::Point(200, 150), upper);
    QCOMPARE(int(pick.outcome), int(PickOutcome::picked));
    QVERIFY2(pick.lower[0] >= lowest_hue && pick.lower[0] <= highest_hue,
             qPrintable(QString::number(pick.lower[0])));
}

QTEST_GUILESS_MAIN(BallColourPickTest)
#include "test_ball_colour_pick.moc"
