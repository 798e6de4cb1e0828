// The frame step against the plain library calls: the same ball and outline, and the same
// display picture, or for field regions of other sizes than the full one, a picture of the
// same size whose every pixel comes from the source pixel that Qt's fast scaling shows there
// or one beside it.
#include "tests/support/field_frames.h"
#include "tests/support/reference_frame_step.h"
#include "vision/frame_step.h"

#include <QImage>
#include <QtTest>
#include <opencv2/imgproc.hpp>

Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(cv::Size)
Q_DECLARE_METATYPE(HsvBound)

namespace {

const HsvBound default_lower{30, 150, 150};
const HsvBound default_upper{30, 255, 255};

int differing(const cv::Mat &a, const cv::Mat &b) {
    if (a.size() != b.size() || a.type() != b.type()) {
        return -1;
    }
    return cv::countNonZero(a.reshape(1) != b.reshape(1));
}

cv::Mat noise_image(const cv::Size &size, int type, uint64_t seed) {
    cv::Mat image(size, type);
    cv::RNG rng(seed);
    rng.fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

// Per display column (or row), the source column (or row) that Qt's fast scaling shows there.
std::vector<int> qt_sources(int source, int display) {
    QImage line(source, 1, QImage::Format_RGB32);
    for (int x = 0; x < source; ++x) {
        line.setPixel(x, 0, qRgb(x & 0xff, x >> 8, 0));
    }
    const QImage scaled = line.scaled(display, 1, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    std::vector<int> sources(static_cast<size_t>(display));
    for (int x = 0; x < display; ++x) {
        const QRgb p = scaled.pixel(x, 0);
        sources[static_cast<size_t>(x)] = qRed(p) | (qGreen(p) << 8);
    }
    return sources;
}

// The display pixels of `ours` that are no pixel of `rgb` within one column and one row of
// the source pixel Qt's fast scaling shows there.
int beyond_one_source_pixel(const QImage &ours, const cv::Mat &rgb) {
    const std::vector<int> columns = qt_sources(rgb.cols, ours.width());
    const std::vector<int> rows = qt_sources(rgb.rows, ours.height());
    int beyond = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int sx = columns[static_cast<size_t>(x)] + dx;
                    const int sy = rows[static_cast<size_t>(y)] + dy;
                    if (sx >= 0 && sy >= 0 && sx < rgb.cols && sy < rgb.rows) {
                        const cv::Vec3b p = rgb.at<cv::Vec3b>(sy, sx);
                        near = ours.pixel(x, y) == qRgb(p[0], p[1], p[2]);
                    }
                }
            }
            beyond += near ? 0 : 1;
        }
    }
    return beyond;
}

} // namespace

class DetectionExactTest : public QObject {
    Q_OBJECT
private slots:
    void display_picture_data();
    void display_picture();
    void frame_step_matches_the_plain_calls_data();
    void frame_step_matches_the_plain_calls();
    void one_detector_over_changing_frames();
};

void DetectionExactTest::display_picture_data() {
    QTest::addColumn<cv::Size>("size");
    QTest::addColumn<bool>("exact");
    QTest::newRow("full region") << cv::Size(420, 320) << true;
    QTest::newRow("500 x 300 frame") << cv::Size(390, 290) << false;
    QTest::newRow("one less each way") << cv::Size(419, 319) << false;
    QTest::newRow("3 x 3") << cv::Size(3, 3) << true;
    QTest::newRow("2 columns") << cv::Size(2, 320) << true;
    QTest::newRow("1 column") << cv::Size(1, 320) << true;
    QTest::newRow("2 rows") << cv::Size(420, 2) << false;
    QTest::newRow("odd") << cv::Size(137, 211) << false;
    QTest::newRow("wider than the display") << cv::Size(700, 100) << false;
}

// Noise pictures, where a pixel taken from the wrong place shows: the display picture against
// Qt's fast scaling, in both views.
void DetectionExactTest::display_picture() {
    QFETCH(cv::Size, size);
    QFETCH(bool, exact);
    BallDetector::Detection detection;
    detection.video_color = noise_image(size, CV_8UC3, static_cast<uint64_t>(size.area()));
    detection.img_mask = noise_image(size, CV_8UC1, 99);
    cv::threshold(detection.img_mask, detection.img_mask, 127, 255, cv::THRESH_BINARY);

    FrameStep step;
    for (bool masked : {false, true}) {
        cv::Mat shown = detection.video_color;
        if (masked) {
            shown = reference_mask_view(detection.video_color, detection.img_mask);
        }
        const QImage wrapped(shown.data, shown.cols, shown.rows, shown.cols * 3,
                             QImage::Format_RGB888);
        const QImage expected = QPixmap::fromImage(wrapped.scaled(640, 480, Qt::KeepAspectRatio))
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage ours =
            step.display_pixmap(detection, masked ? CameraView::mask : CameraView::colour)
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(ours.size(), expected.size());
        QCOMPARE(beyond_one_source_pixel(ours, shown), 0);
        QCOMPARE(ours == expected, exact);
    }
}

void DetectionExactTest::frame_step_matches_the_plain_calls_data() {
    QTest::addColumn<cv::Mat>("frame");
    QTest::addColumn<HsvBound>("lower");
    QTest::addColumn<HsvBound>("upper");

    // The ball's centre all over the region, over its edges and corners and beyond them.
    for (int x : {-12, -3, 0, 2, 5, 60, 215, 380, 414, 417, 419, 425}) {
        for (int y : {-12, 0, 3, 160, 316, 319, 328}) {
            cv::Mat frame = field_frames::field();
            field_frames::draw_ball(frame, x, y, 14);
            QTest::addRow("ball at %d,%d", x, y) << frame << default_lower << default_upper;
        }
    }
    for (int radius : {3, 8, 11, 12, 40}) {
        cv::Mat frame = field_frames::field();
        field_frames::draw_ball(frame, 140, 90, radius);
        QTest::addRow("ball of radius %d", radius) << frame << default_lower << default_upper;
    }
    cv::Mat two = field_frames::field();
    field_frames::draw_ball(two, 100, 100, 14);
    field_frames::draw_ball(two, 300, 200, 14);
    QTest::newRow("two equal blobs") << two << default_lower << default_upper;
    cv::Mat unequal = field_frames::field();
    field_frames::draw_ball(unequal, 100, 100, 10);
    field_frames::draw_ball(unequal, 300, 200, 17);
    QTest::newRow("two unequal blobs") << unequal << default_lower << default_upper;
    cv::Mat lopsided = field_frames::field();
    field_frames::draw_ball(lopsided, 200, 160, 16);
    cv::rectangle(lopsided, field_frames::in_frame(210, 154), field_frames::in_frame(250, 166),
                  field_frames::ball_bgr, cv::FILLED);
    QTest::newRow("lopsided blob") << lopsided << default_lower << default_upper;
    QTest::newRow("no ball") << field_frames::field() << default_lower << default_upper;
    for (uint64_t seed : {1, 2, 3}) {
        cv::Mat noisy = field_frames::field();
        field_frames::draw_ball(noisy, 60 * static_cast<int>(seed), 150, 15);
        field_frames::add_noise(noisy, 40, seed);
        QTest::addRow("noise %d", static_cast<int>(seed))
            << noisy << default_lower << default_upper;
    }
    QTest::newRow("pure noise") << noise_image({640, 480}, CV_8UC3, 11) << HsvBound{0, 0, 0}
                                << default_upper;
    QTest::newRow("noise, loose band")
        << noise_image({640, 480}, CV_8UC3, 12) << HsvBound{10, 60, 60} << default_upper;
    for (const HsvBound &lower : {HsvBound{0, 0, 0}, HsvBound{20, 100, 100}, HsvBound{29, 255, 230},
                                  HsvBound{30, 255, 231}}) {
        cv::Mat frame = field_frames::field();
        field_frames::draw_ball(frame, 215, 160, 14);
        QTest::addRow("band from %d,%d,%d", lower[0], lower[1], lower[2])
            << frame << lower << default_upper;
    }
    cv::Mat small = field_frames::field(cv::Size(500, 300));
    field_frames::draw_ball(small, 385, 285, 14);
    QTest::newRow("500 x 300 frame, ball in the corner") << small << default_lower << default_upper;
    QTest::newRow("3 x 3 region") << cv::Mat(13, 113, CV_8UC3, field_frames::ball_bgr)
                                  << default_lower << default_upper;
    QTest::newRow("thin region of field")
        << field_frames::field(cv::Size(640, 14)) << default_lower << default_upper;
    // Regions at and either side of the kernel's size, where the blur and the band test stop
    // or start running row by row, with the ball's colour across the border.
    for (const cv::Size &region : {cv::Size(11, 11), cv::Size(10, 11), cv::Size(11, 10),
                                   cv::Size(11, 320), cv::Size(420, 11), cv::Size(12, 12)}) {
        cv::Mat frame = field_frames::field(cv::Size(110 + region.width, 10 + region.height));
        field_frames::draw_ball(frame, region.width / 2, region.height / 2, 8);
        field_frames::add_noise(frame, 20, static_cast<uint64_t>(region.area()));
        QTest::addRow("%d x %d region", region.width, region.height)
            << frame << default_lower << default_upper;
    }
    // Band edges: bounds at 0 and 255, and the reds either side of the hue's wrap at 180.
    const std::pair<HsvBound, HsvBound> bands[] = {
        {{0, 0, 0}, {10, 255, 255}},    {{170, 0, 0}, {180, 255, 255}},
        {{0, 255, 0}, {255, 255, 255}}, {{0, 0, 255}, {255, 255, 255}},
        {{0, 0, 0}, {0, 0, 255}},       {{179, 1, 1}, {255, 255, 254}}};
    for (const auto &[lower, upper] : bands) {
        QTest::addRow("noise, band %d,%d,%d to %d,%d,%d", lower[0], lower[1], lower[2], upper[0],
                      upper[1], upper[2])
            << noise_image({640, 480}, CV_8UC3, static_cast<uint64_t>(30 + lower[0] + upper[0]))
            << lower << upper;
    }
}

void DetectionExactTest::frame_step_matches_the_plain_calls() {
    QFETCH(cv::Mat, frame);
    QFETCH(HsvBound, lower);
    QFETCH(HsvBound, upper);
    FrameStep step;
    for (bool mask_view : {false, true}) {
        const ReferenceFrame expected = reference_frame_step(frame, lower, upper, mask_view);
        const FramePicture shown = step.convert_cv_qt(
            frame, lower, upper, mask_view ? CameraView::mask : CameraView::colour);
        const BallSighting &seen = shown.sighting;
        QCOMPARE(seen.found, expected.sighting.found);
        if (seen.found) {
            QCOMPARE(seen.center.x, expected.sighting.center.x);
            QCOMPARE(seen.center.y, expected.sighting.center.y);
        }
        const BallDetector::Detection &d = step.detector().detect(frame, lower, upper);
        QCOMPARE(differing(d.video_color, expected.video_color), 0);
        QCOMPARE(differing(d.img_mask, expected.img_mask), 0);
        const QImage ours = shown.picture.toImage().convertToFormat(QImage::Format_RGB32);
        const QImage plain = expected.pixmap.toImage().convertToFormat(QImage::Format_RGB32);
        if (d.video_color.size() == full_field_region.size()) {
            QCOMPARE(ours, plain);
        } else {
            // as the reference shows it
            const cv::Mat shown = mask_view
                                      ? reference_mask_view(expected.video_color, expected.img_mask)
                                      : expected.video_color;
            QCOMPARE(ours.size(), plain.size());
            QCOMPARE(beyond_one_source_pixel(ours, shown), 0);
        }
    }
}

// The detector keeps buffers and the parts of its masks it works on from frame to frame: a
// sequence through one detector must give each frame's own result. Balls that move, grow,
// vanish and come back, two blobs, a noisy frame, and a smaller frame in between.
void DetectionExactTest::one_detector_over_changing_frames() {
    std::vector<cv::Mat> frames;
    for (const cv::Vec3i &ball :
         {cv::Vec3i(215, 160, 14), cv::Vec3i(20, 30, 12), cv::Vec3i(400, 300, 20),
          cv::Vec3i(-1, -1, 0), cv::Vec3i(0, 160, 14), cv::Vec3i(210, 150, 40)}) {
        cv::Mat frame = field_frames::field();
        if (ball[2] > 0) {
            field_frames::draw_ball(frame, ball[0], ball[1], ball[2]);
        }
        frames.push_back(frame);
    }
    // A fast ball, down and to the right, then back: each frame's blob just beside the last.
    for (int k : {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}) {
        cv::Mat frame = field_frames::field();
        field_frames::draw_ball(frame, 100 + 9 * k, 80 + 11 * k, 14);
        frames.push_back(frame);
    }
    cv::Mat two = field_frames::field();
    field_frames::draw_ball(two, 60, 60, 14);
    field_frames::draw_ball(two, 360, 260, 16);
    frames.push_back(two);
    cv::Mat noisy = field_frames::field();
    field_frames::draw_ball(noisy, 100, 200, 15);
    field_frames::add_noise(noisy, 60, 5);
    frames.push_back(noisy);
    cv::Mat small = field_frames::field(cv::Size(500, 300));
    field_frames::draw_ball(small, 385, 285, 14);
    frames.push_back(small);
    frames.push_back(frames.front());

    BallDetector detector;
    for (size_t i = 0; i < frames.size(); ++i) {
        const ReferenceFrame expected =
            reference_frame_step(frames[i], default_lower, default_upper, false);
        const BallDetector::Detection &d = detector.detect(frames[i], default_lower, default_upper);
        QVERIFY2(differing(d.img_mask, expected.img_mask) == 0, qPrintable(QString::number(i)));
        QVERIFY2(differing(d.video_color, expected.video_color) == 0,
                 qPrintable(QString::number(i)));
        QCOMPARE(d.fix.sighting.found, expected.sighting.found);
        QCOMPARE(d.fix.sighting.center.x, expected.sighting.center.x);
        QCOMPARE(d.fix.sighting.center.y, expected.sighting.center.y);
    }
}

QTEST_MAIN(DetectionExactTest)
#include "test_detection_exact.moc"
