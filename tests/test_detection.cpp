/*
 * Checks how a coloured ball is found in a camera frame and how the result is drawn, at three
 * levels: contour geometry on bare masks, the detector on whole frames, and the frame step that
 * scales the picture for display. Synthetic frames go in, and sightings, radii and single pixels
 * are compared with values worked out in the tests or, for one case, with a reference frame step.
 * Pictures are compared in RGB order, although the frames are built in BGR. Detector and step
 * objects are local to a test or loop pass, so no state passes from one test to another.
 */
#include "tests/support/field_frames.h"
#include "tests/support/reference_frame_step.h"
#include "vision/ball_detector.h"
#include "vision/frame_step.h"

#include <QImage>
#include <QtTest>
#include <opencv2/imgproc.hpp>

#include <vector>

// QTest::addColumn and QFETCH carry values through QVariant, which needs the type registered. The
// macro has to stand at global scope, ahead of the data tables that use cv::Mat and cv::Size
// columns.
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(cv::Size)

namespace {

// Both bounds have hue 30, so the range accepts a single hue. The ball shows as RGB (230, 230, 0),
// a pure yellow: OpenCV halves its 60 degrees to hue 30, with saturation 255 and value 230, inside
// these limits.
const HsvBound default_lower{30, 150, 150};
const HsvBound default_upper{30, 255, 255};
const QRgb cyan = qRgb(0, 255, 255);
const QRgb blue = qRgb(0, 0, 255);

// What the frame step gives for one frame.
struct StepRun {
    QPixmap pixmap;
    BallSighting sighting;
};

StepRun run_step(FrameStep &step, const cv::Mat &frame, bool mask_view,
                 const HsvBound &lower = default_lower) {
    const FramePicture shown = step.convert_cv_qt(
        frame, lower, default_upper, mask_view ? CameraView::mask : CameraView::colour);
    return StepRun{shown.picture, shown.sighting};
}

// Channel 0 is taken as red, so the matrix must already be in RGB order. Mat::at takes the row
// first, hence y before x.
QRgb rgb_at(const cv::Mat &rgb, int x, int y) {
    const cv::Vec3b p = rgb.at<cv::Vec3b>(y, x);
    return qRgb(p[0], p[1], p[2]);
}

// The match is exact and includes alpha, which qRgb sets to 255. A pixel blended or off by one
// level does not count.
int pixels_of_colour(const QImage &image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// The mask view's grey for a pixel off the mask: OpenCV's grey of it at 0.4 of its brightness.
int dim_grey_of(QRgb colour) {
    // Rounding happens twice, once for the grey and once for the dimming. For the ball's (230,
    // 230, 0) the sum is 203.78, so the grey is 204, and 204 * 0.4 = 81.6 gives 82.
    const double grey = 0.299 * qRed(colour) + 0.587 * qGreen(colour) + 0.114 * qBlue(colour);
    return qRound(qRound(grey) * 0.4);
}

cv::Mat plain_region_rgb(const cv::Mat &frame) {
    cv::Mat rgb;
    // Indexing the frame with a rectangle gives a view on its pixels, not a copy; cvtColor then
    // writes into a separate matrix, so the frame stays as it was.
    cv::cvtColor(frame(field_region(frame.size())), rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

cv::Mat filled_frame(const cv::Size &size) {
    return cv::Mat(size, CV_8UC3, field_frames::ball_bgr);
}

} // namespace

// Qt Test finds the private slots by name and runs each test once for each row of the slot with
// the same name plus _data. Renaming one of a pair without the other cuts the test off from its
// rows.
class DetectionTest : public QObject {
    Q_OBJECT
private slots:
    void ball_found_at_its_centre_data();
    void ball_found_at_its_centre();
    void nothing_in_range();
    void equal_largest_blobs_first_contour_wins_data();
    void equal_largest_blobs_first_contour_wins();
    void blob_radius_from_its_contour_data();
    void blob_radius_from_its_contour();
    void overlays_only_above_radius_10_data();
    void overlays_only_above_radius_10();
    void lopsided_blob_outline_and_dot_apart();
    void mask_view_dim_grey_off_the_mask();
    void display_and_region_sizes_data();
    void display_and_region_sizes();
    void awkward_frames_data();
    void awkward_frames();
};

void DetectionTest::ball_found_at_its_centre_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("radius");
    QTest::newRow("kick-off spot") << 215 << 160 << 14;
    QTest::newRow("near the top left") << 25 << 25 << 14;
    // The disc still fits the 420 x 320 region: it reaches 395 + 14 = 409 across and 295 + 14 =
    // 309 down. A clipped disc would have its centroid shifted and fail the exact centre check.
    QTest::newRow("near the bottom right") << 395 << 295 << 14;
    QTest::newRow("big ball") << 100 << 200 << 30;
    QTest::newRow("right of the centre line") << 300 << 80 << 16;
}

void DetectionTest::ball_found_at_its_centre() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, radius);
    cv::Mat frame = field_frames::field();
    field_frames::draw_ball(frame, x, y, radius);
    // Copying a cv::Mat shares its pixels, so only a clone can later show whether detection wrote
    // into the caller's frame.
    const cv::Mat untouched = frame.clone();

    BallDetector detector;
    const BallDetector::Detection &d = detector.detect(frame, default_lower, default_upper);
    QVERIFY(d.fix.sighting.found);
    QCOMPARE(d.fix.sighting.center.x, x);
    QCOMPARE(d.fix.sighting.center.y, y);
    QVERIFY(d.fix.enclosing_radius > 10);
    QCOMPARE(rgb_at(d.video_color, x, y), blue);
    const int r = static_cast<int>(d.fix.enclosing_radius);
    // Samples the rightmost point of the outline. Centre and radius are cut to whole numbers here
    // just as the overlay is expected to cut them; rounding could land beside the thin line.
    QCOMPARE(rgb_at(d.video_color, static_cast<int>(d.fix.enclosing_centre.x) + r,
                    static_cast<int>(d.fix.enclosing_centre.y)),
             cyan);
    // Comparing three-channel matrices gives a three-channel result, which countNonZero refuses.
    // reshape(1) views the same data as one channel first.
    QCOMPARE(cv::countNonZero(frame.reshape(1) != untouched.reshape(1)), 0);
}

void DetectionTest::nothing_in_range() {
    const cv::Mat empty_field = field_frames::field();
    cv::Mat ball_too_dark = field_frames::field();
    field_frames::draw_ball(ball_too_dark, 215, 160, 14);
    // The ball has value 230, so a lower limit of 231 shuts it out by a single level while hue and
    // saturation still match.
    const HsvBound above_the_ball_value{30, 150, 231};

    for (const auto &[frame, lower] :
         {std::pair{empty_field, default_lower}, std::pair{ball_too_dark, above_the_ball_value}}) {
        FrameStep step;
        const StepRun colour = run_step(step, frame, false, lower);
        QVERIFY(!colour.sighting.found);
        const cv::Mat plain = plain_region_rgb(frame);
        // Equality with the bare region shows that no overlay at all is drawn when nothing is
        // found.
        QCOMPARE(cv::countNonZero(
                     step.detector().detect(frame, lower, default_upper).video_color.reshape(1) !=
                     plain.reshape(1)),
                 0);
        QCOMPARE(colour.pixmap.size(), QSize(630, 480));
        QCOMPARE(pixels_of_colour(colour.pixmap.toImage(), cyan), 0);

        // Nothing taken for the ball: all of it a dim grey copy, no pixel in its own colour.
        const StepRun masked = run_step(step, frame, true, lower);
        const QImage shown = masked.pixmap.toImage();
        const QImage shown_colour = colour.pixmap.toImage();
        QCOMPARE(shown.size(), shown_colour.size());
        for (int y = 0; y < shown.height(); y += 7) {
            for (int x = 0; x < shown.width(); x += 7) {
                const QRgb p = shown.pixel(x, y);
                QVERIFY(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
                // The bound is loose because qGray weighs the channels differently from OpenCV. A
                // grey of 100 should dim to 40, well under the 51 allowed here. Checking every
                // seventh pixel keeps the loop short.
                QVERIFY(qRed(p) <= qGray(shown_colour.pixel(x, y)) / 2 + 1);
            }
        }
    }
}

void DetectionTest::equal_largest_blobs_first_contour_wins_data() {
    QTest::addColumn<QPoint>("first_ball");
    QTest::addColumn<QPoint>("second_ball");
    QTest::newRow("side by side") << QPoint(100, 160) << QPoint(300, 160);
    QTest::newRow("one above the other") << QPoint(215, 60) << QPoint(215, 260);
    QTest::newRow("diagonal") << QPoint(60, 260) << QPoint(360, 60);
}

void DetectionTest::equal_largest_blobs_first_contour_wins() {
    QFETCH(QPoint, first_ball);
    QFETCH(QPoint, second_ball);
    // A uniform background leaves the two equal discs as the only blobs, so neither can win by
    // size.
    cv::Mat frame(480, 640, CV_8UC3, field_frames::field_bgr);
    field_frames::draw_ball(frame, first_ball.x(), first_ball.y(), 15);
    field_frames::draw_ball(frame, second_ball.x(), second_ball.y(), 15);

    BallDetector detector;
    const BallDetector::Detection &d = detector.detect(frame, default_lower, default_upper);
    std::vector<std::vector<cv::Point>> contours;
    // The expected winner is whichever contour is listed first, not whichever ball was drawn
    // first. The listing is therefore rebuilt from the detector's own mask, on a clone so that the
    // search cannot alter it.
    cv::findContours(d.img_mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    QCOMPARE(contours.size(), size_t(2));
    QCOMPARE(cv::contourArea(contours[0]), cv::contourArea(contours[1]));
    const cv::Moments listed_first = cv::moments(contours[0]);
    // The centroid is m10 / m00 and m01 / m00, cut to whole pixels. The check below makes sure
    // that it falls exactly on one of the drawn centres.
    const QPoint expected(static_cast<int>(listed_first.m10 / listed_first.m00),
                          static_cast<int>(listed_first.m01 / listed_first.m00));
    QVERIFY(expected == first_ball || expected == second_ball);
    QVERIFY(d.fix.sighting.found);
    QCOMPARE(QPoint(d.fix.sighting.center.x, d.fix.sighting.center.y), expected);
}

void DetectionTest::blob_radius_from_its_contour_data() {
    // Axis-aligned blocks: the enclosing circle spans the corner pixel centres, so its
    // radius is half the diagonal (w-1, h-1), which the library rounds up by a hair.
    QTest::addColumn<QSize>("block");
    QTest::addColumn<bool>("outlined");
    QTest::newRow("7 x 20: radius sqrt(397)/2, below 10") << QSize(7, 20) << false;
    // The corner centres lie 12 and 16 apart, so the diagonal is 20 and the half is exactly 10.
    // The outline appears only through the library's slight rounding up, which makes this row
    // sensitive to how the radius is computed.
    QTest::newRow("13 x 17: diagonal 20, just over 10") << QSize(13, 17) << true;
    QTest::newRow("13 x 18: radius 10.4") << QSize(13, 18) << true;
    QTest::newRow("5 x 5: smallest blob the opening keeps") << QSize(5, 5) << false;
}

void DetectionTest::blob_radius_from_its_contour() {
    QFETCH(QSize, block);
    QFETCH(bool, outlined);
    cv::Mat mask = cv::Mat::zeros(60, 80, CV_8UC1);
    const cv::Rect placed(30, 20, block.width(), block.height());
    mask(placed).setTo(255);

    const BallFix fix = locate_ball(mask);
    QVERIFY(fix.sighting.found);
    // The contour runs through pixel centres: its centroid is the block's middle, truncated.
    QCOMPARE(fix.sighting.center.x, placed.x + (block.width() - 1) / 2);
    // A block 20 high placed at y = 20 covers rows 20 to 39, with its middle at 29.5. The integer
    // division 19 / 2 = 9 gives 29, the same truncation.
    QCOMPARE(fix.sighting.center.y, placed.y + (block.height() - 1) / 2);
    const double half_diagonal = std::hypot(block.width() - 1, block.height() - 1) / 2.0;
    QVERIFY(std::abs(fix.enclosing_radius - half_diagonal) < 1e-3);
    QCOMPARE(fix.enclosing_radius > 10, outlined);

    // Level 9 occurs in neither overlay colour, so anything drawn changes the picture.
    cv::Mat picture(60, 80, CV_8UC3, cv::Scalar(9, 9, 9));
    const cv::Mat before = picture.clone();
    draw_ball_overlays(picture, fix);
    QCOMPARE(cv::countNonZero(picture.reshape(1) != before.reshape(1)) > 0, outlined);
}

void DetectionTest::overlays_only_above_radius_10_data() {
    QTest::addColumn<float>("radius");
    QTest::addColumn<int>("outline_radius"); // 0: nothing drawn
    // The limit is strict: a radius of exactly 10 draws nothing. Above it the radius is truncated,
    // so 10.99 still gives 10 where rounding would give 11.
    QTest::newRow("exactly 10") << 10.0f << 0;
    QTest::newRow("9.99") << 9.99f << 0;
    QTest::newRow("10.5") << 10.5f << 10;
    QTest::newRow("10.99") << 10.99f << 10;
    QTest::newRow("17.2") << 17.2f << 17;
}

void DetectionTest::overlays_only_above_radius_10() {
    QFETCH(float, radius);
    QFETCH(int, outline_radius);
    BallFix fix;
    fix.sighting.found = true;
    fix.sighting.center.x = 33;
    fix.sighting.center.y = 27;
    // Fractions above one half tell truncation from rounding: the outline must be centred on (30,
    // 25), not (31, 26). The sighting centre differs on purpose, so swapping the two centres would
    // show.
    fix.enclosing_centre = cv::Point2f(30.7f, 25.9f);
    fix.enclosing_radius = radius;

    cv::Mat picture(60, 70, CV_8UC3, cv::Scalar(0, 0, 0));
    draw_ball_overlays(picture, fix);
    cv::Mat expected(60, 70, CV_8UC3, cv::Scalar(0, 0, 0));
    if (outline_radius > 0) {
        // The colours are in RGB order, as the picture is when overlays are drawn: cyan for the
        // outline, blue for the dot.
        cv::circle(expected, cv::Point(30, 25), outline_radius, cv::Scalar(0, 255, 255), 2);
        cv::circle(expected, cv::Point(33, 27), 5, cv::Scalar(0, 0, 255), -1);
    }
    QCOMPARE(cv::countNonZero(picture.reshape(1) != expected.reshape(1)), 0);
}

void DetectionTest::lopsided_blob_outline_and_dot_apart() {
    cv::Mat frame = field_frames::field();
    field_frames::draw_ball(frame, 200, 160, 16);
    // The disc and its tail span x = 184 to 250, which puts the enclosing circle's centre near
    // 217. The heavier disc holds the centroid near 211, far enough away for the dot of radius 5
    // not to cover the circle's centre.
    cv::rectangle(frame, field_frames::in_frame(210, 154), field_frames::in_frame(250, 166),
                  field_frames::ball_bgr, cv::FILLED);

    BallDetector detector;
    const BallDetector::Detection &d = detector.detect(frame, default_lower, default_upper);
    QVERIFY(d.fix.sighting.found);
    const cv::Point outline_centre(static_cast<int>(d.fix.enclosing_centre.x),
                                   static_cast<int>(d.fix.enclosing_centre.y));
    const cv::Point dot(d.fix.sighting.center.x, d.fix.sighting.center.y);
    // The tail pulls the enclosing circle further right than the centroid.
    QVERIFY(outline_centre.x > dot.x + 3);
    QCOMPARE(rgb_at(d.video_color, dot.x, dot.y), blue);
    QVERIFY(rgb_at(d.video_color, outline_centre.x, outline_centre.y) != blue);
    const int r = static_cast<int>(d.fix.enclosing_radius);
    QCOMPARE(rgb_at(d.video_color, outline_centre.x, outline_centre.y - r), cyan);
}

void DetectionTest::mask_view_dim_grey_off_the_mask() {
    cv::Mat frame = field_frames::field();
    field_frames::draw_ball(frame, 150, 120, 18);
    FrameStep step;
    const QImage colour = run_step(step, frame, false).pixmap.toImage();
    const StepRun masked = run_step(step, frame, true);
    QVERIFY(masked.sighting.found);
    const QImage shown = masked.pixmap.toImage();
    // Detecting again on the same frame with the same bounds gives access to the mask behind the
    // picture just shown.
    const cv::Mat &mask = step.detector().detect(frame, default_lower, default_upper).img_mask;

    // Qt's own fast scaling of the mask says which displayed pixel comes from a mask pixel.
    const QImage mask_image(mask.data, mask.cols, mask.rows, mask.cols, QImage::Format_Grayscale8);
    // The QImage wraps the mask's memory without copying, with one byte per pixel and rows of
    // mask.cols bytes, so the mask must be continuous and outlive it. Scaling into the same box as
    // the display lets pixels be matched one to one.
    const QImage mask_shown = mask_image.scaled(640, 480, Qt::KeepAspectRatio);
    QCOMPARE(shown.size(), mask_shown.size());
    int on_mask = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const bool set = qGray(mask_shown.pixel(x, y)) != 0;
            on_mask += set ? 1 : 0;
            const int dim_grey = dim_grey_of(colour.pixel(x, y));
            if (set) {
                // On the mask the colour view shows through unchanged, overlays included.
                QCOMPARE(shown.pixel(x, y), colour.pixel(x, y));
            } else {
                // One level of slack absorbs rounding differences between this formula and the
                // library's grey conversion.
                QVERIFY(qAbs(qRed(shown.pixel(x, y)) - dim_grey) <= 1);
                QCOMPARE(qRed(shown.pixel(x, y)), qGreen(shown.pixel(x, y)));
                QCOMPARE(qRed(shown.pixel(x, y)), qBlue(shown.pixel(x, y)));
            }
        }
    }
    QVERIFY(on_mask > 0);
    QVERIFY(pixels_of_colour(shown, blue) > 0);
    // The dot lies on the ball and keeps its blue, while outline pixels outside the mask turn
    // grey, so fewer cyan ones remain.
    QVERIFY(pixels_of_colour(shown, cyan) < pixels_of_colour(colour, cyan));
}

void DetectionTest::display_and_region_sizes_data() {
    // Every frame is ball-coloured all over, so any region that is searched holds a blob.
    QTest::addColumn<cv::Size>("frame");
    QTest::addColumn<QSize>("region");
    QTest::addColumn<QSize>("pixmap");
    QTest::addColumn<bool>("found");
    QTest::newRow("640 x 480") << cv::Size(640, 480) << QSize(420, 320) << QSize(630, 480) << true;
    QTest::newRow("530 x 330") << cv::Size(530, 330) << QSize(420, 320) << QSize(630, 480) << true;
    // The region is the frame less 110 columns and 10 rows, at most 420 x 320. Here 390 x 290 is
    // limited by width: 290 * 640 / 390 = 475.9, cut to 475.
    QTest::newRow("500 x 300") << cv::Size(500, 300) << QSize(390, 290) << QSize(640, 475) << true;
    QTest::newRow("3 x 3 region") << cv::Size(113, 13) << QSize(3, 3) << QSize(480, 480) << true;
    // With fewer than 3 columns or rows no ball is reported, yet the strip is still scaled and
    // shown: 2 x 320 grows by 1.5 to 3 x 480.
    QTest::newRow("2 columns") << cv::Size(112, 480) << QSize(2, 320) << QSize(3, 480) << false;
    QTest::newRow("1 column") << cv::Size(111, 480) << QSize(1, 320) << QSize(1, 480) << false;
    QTest::newRow("2 rows") << cv::Size(640, 12) << QSize(420, 2) << QSize(640, 3) << false;
    // When one side vanishes the region becomes 0 x 0, and the display falls back to a black
    // picture of the usual 630 x 480.
    QTest::newRow("no columns") << cv::Size(110, 480) << QSize(0, 0) << QSize(630, 480) << false;
    QTest::newRow("no rows") << cv::Size(640, 10) << QSize(0, 0) << QSize(630, 480) << false;
}

void DetectionTest::display_and_region_sizes() {
    QFETCH(cv::Size, frame);
    QFETCH(QSize, region);
    QFETCH(QSize, pixmap);
    QFETCH(bool, found);
    const cv::Rect r = field_region(frame);
    QCOMPARE(QSize(r.width, r.height), region);

    const cv::Mat picture = filled_frame(frame);
    for (bool mask_view : {false, true}) {
        FrameStep step;
        const StepRun run = run_step(step, picture, mask_view);
        QCOMPARE(run.sighting.found, found);
        QCOMPARE(run.pixmap.size(), pixmap);
        const QImage shown = run.pixmap.toImage();
        const int black = pixels_of_colour(shown, qRgb(0, 0, 0));
        const int ball = pixels_of_colour(shown, qRgb(230, 230, 0));
        if (region.isEmpty()) {
            QCOMPARE(black, shown.width() * shown.height());
        } else if (mask_view && !found) {
            const int dim = dim_grey_of(qRgb(230, 230, 0));
            QCOMPARE(pixels_of_colour(shown, qRgb(dim, dim, dim)), shown.width() * shown.height());
        } else if (!found) {
            QCOMPARE(ball, shown.width() * shown.height());
        } else {
            QVERIFY(ball > 0);
        }
    }
}

void DetectionTest::awkward_frames_data() {
    QTest::addColumn<cv::Mat>("frame");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("blank");

    cv::Mat bgr = field_frames::field();
    field_frames::draw_ball(bgr, 215, 160, 14);
    cv::Mat gray, bgra, wide, real;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    // The factor 257 maps 255 to 65535, the full 16-bit range, so the frame holds a proper picture
    // and is turned down for its depth alone.
    bgr.convertTo(wide, CV_16UC3, 257);
    bgr.convertTo(real, CV_32FC3, 1 / 255.0);

    QTest::newRow("BGRA: detected like BGR") << bgra << true << false;
    QTest::newRow("gray: shown, no colour to find") << gray << false << false;
    QTest::newRow("16-bit") << wide << false << true;
    QTest::newRow("floating point") << real << false << true;
    QTest::newRow("two channels") << cv::Mat(480, 640, CV_8UC2, cv::Scalar(10, 200)) << false
                                  << true;
    QTest::newRow("empty") << cv::Mat() << false << true;
}

void DetectionTest::awkward_frames() {
    QFETCH(cv::Mat, frame);
    QFETCH(bool, found);
    QFETCH(bool, blank);
    FrameStep step;
    // One step object serves both views and the later comparison, so results must not depend on
    // what an earlier call left behind.
    for (bool mask_view : {false, true}) {
        const StepRun run = run_step(step, frame, mask_view);
        QCOMPARE(run.sighting.found, found);
        QCOMPARE(run.pixmap.size(), QSize(630, 480));
        const QImage shown = run.pixmap.toImage();
        const bool all_black =
            pixels_of_colour(shown, qRgb(0, 0, 0)) == shown.width() * shown.height();
        // Without the ball the mask view is still the picture, in dim grey.
        QCOMPARE(all_black, blank);
    }
    if (found) {
        cv::Mat as_bgr;
        // The reference gets the frame with its alpha channel dropped. Equal centres and an
        // identical picture show that alpha has no influence on detection or display.
        cv::cvtColor(frame, as_bgr, cv::COLOR_BGRA2BGR);
        const ReferenceFrame expected =
            reference_frame_step(as_bgr, default_lower, default_upper, false);
        const StepRun run = run_step(step, frame, false);
        QCOMPARE(run.sighting.center.x, expected.sighting.center.x);
        QCOMPARE(run.sighting.center.y, expected.sighting.center.y);
        QCOMPARE(run.pixmap.toImage(), expected.pixmap.toImage());
    }
}

// Supplies main() with the application object that QPixmap needs. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(DetectionTest)
#include "test_detection.moc"
