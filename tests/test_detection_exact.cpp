// The optimised frame step against the plain library calls it replaces.
#include "tests/support/field_frames.h"
#include "tests/support/reference_frame_step.h"
#include "vision/display_scaler.h"
#include "vision/field_blur.h"
#include "vision/frame_step.h"
#include "vision/hsv_band.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <opencv2/imgproc.hpp>

Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(cv::Size)
Q_DECLARE_METATYPE(HsvBound)

namespace {

const HsvBound default_lower{30, 150, 150};
const HsvBound default_upper{30, 255, 255};

// All 2^24 colours, one per pixel, in RGB order.
cv::Mat every_colour() {
    cv::Mat image(4096, 4096, CV_8UC3);
    for (int y = 0; y < image.rows; ++y) {
        auto *p = image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < image.cols; ++x) {
            const int colour = y * image.cols + x;
            p[x] = cv::Vec3b(colour >> 16, (colour >> 8) & 0xff, colour & 0xff);
        }
    }
    return image;
}

const cv::Mat &all_colours() {
    static const cv::Mat image = every_colour();
    return image;
}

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

} // namespace

class DetectionExactTest : public QObject {
    Q_OBJECT
private slots:
    void hsv_scale_matches_the_library_for_every_colour();
    void band_mask_matches_inrange_data();
    void band_mask_matches_inrange();
    void blur_matches_the_library_data();
    void blur_matches_the_library();
    void scaling_matches_qt_data();
    void scaling_matches_qt();
    void frame_step_matches_the_plain_calls_data();
    void frame_step_matches_the_plain_calls();
    void one_detector_over_changing_frames();
};

void DetectionExactTest::hsv_scale_matches_the_library_for_every_colour() {
    cv::Mat expected;
    cv::cvtColor(all_colours(), expected, cv::COLOR_RGB2HSV);
    const HsvScale scale;
    QVERIFY(scale.exact());
    int wrong = 0;
    for (int y = 0; y < expected.rows; ++y) {
        const auto *rgb = all_colours().ptr<cv::Vec3b>(y);
        const auto *hsv = expected.ptr<cv::Vec3b>(y);
        for (int x = 0; x < expected.cols; ++x) {
            wrong +=
                scale.hsv(rgb[x][0], rgb[x][1], rgb[x][2]) == Hsv{hsv[x][0], hsv[x][1], hsv[x][2]}
                    ? 0
                    : 1;
        }
    }
    QCOMPARE(wrong, 0);
}

void DetectionExactTest::band_mask_matches_inrange_data() {
    QTest::addColumn<HsvBound>("lower");
    QTest::addColumn<HsvBound>("upper");
    QTest::newRow("default band") << default_lower << default_upper;
    QTest::newRow("sliders at zero") << HsvBound{0, 0, 0} << default_upper;
    QTest::newRow("sliders at their tops") << HsvBound{30, 255, 255} << default_upper;
    QTest::newRow("wide hue") << HsvBound{12, 90, 201} << default_upper;
    QTest::newRow("whole scale") << HsvBound{0, 0, 0} << HsvBound{179, 255, 255};
    QTest::newRow("reds and magentas") << HsvBound{150, 1, 1} << HsvBound{180, 254, 254};
    QTest::newRow("bounds beyond a byte") << HsvBound{-5, -1, 100} << HsvBound{300, 256, 999};
    QTest::newRow("empty band") << HsvBound{31, 0, 0} << default_upper;
    QTest::newRow("hue 0 only, greys included") << HsvBound{0, 0, 0} << HsvBound{0, 255, 255};
    QTest::newRow("hue 1 only") << HsvBound{1, 0, 0} << HsvBound{1, 255, 255};
    QTest::newRow("hue 179 and beyond") << HsvBound{179, 0, 0} << HsvBound{255, 255, 255};
    QTest::newRow("greys only") << HsvBound{0, 0, 0} << HsvBound{179, 0, 255};
    QTest::newRow("one saturation") << HsvBound{0, 128, 0} << HsvBound{179, 128, 255};
    QTest::newRow("one value") << HsvBound{0, 0, 77} << HsvBound{179, 255, 77};
    QTest::newRow("black only") << HsvBound{0, 0, 0} << HsvBound{179, 255, 0};
    // Bands drawn at random, with the sliders' order kept and not.
    cv::RNG rng(20261218);
    for (int i = 0; i < 12; ++i) {
        HsvBound lower, upper;
        for (int c = 0; c < 3; ++c) {
            const int top = c == 0 ? 181 : 256;
            const int a = rng.uniform(0, top), b = rng.uniform(0, top);
            lower[c] = i % 4 == 3 ? a : std::min(a, b);
            upper[c] = i % 4 == 3 ? b : std::max(a, b);
        }
        QTest::addRow("random band %d", i) << lower << upper;
    }
}

void DetectionExactTest::band_mask_matches_inrange() {
    QFETCH(HsvBound, lower);
    QFETCH(HsvBound, upper);
    cv::Mat hsv, expected, ours;
    cv::cvtColor(all_colours(), hsv, cv::COLOR_RGB2HSV);
    cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                cv::Scalar(upper[0], upper[1], upper[2]), expected);
    hsv_band_mask(all_colours(), lower, upper, ours);
    QCOMPARE(differing(ours, expected), 0);
    // Eight pixels a row, fewer than the widest lanes take: the portable first look decides.
    const cv::Mat narrow = all_colours().reshape(3, static_cast<int>(all_colours().total() / 8));
    hsv_band_mask(narrow, lower, upper, ours);
    QCOMPARE(differing(ours, expected.reshape(1, narrow.rows)), 0);
}

void DetectionExactTest::blur_matches_the_library_data() {
    QTest::addColumn<cv::Mat>("image");
    QTest::newRow("noise, full region") << noise_image({420, 320}, CV_8UC3, 1);
    QTest::newRow("noise, 500 x 300 region") << noise_image({390, 290}, CV_8UC3, 2);
    QTest::newRow("noise, kernel size") << noise_image({11, 11}, CV_8UC3, 3);
    QTest::newRow("noise, odd size") << noise_image({29, 37}, CV_8UC3, 4);
    QTest::newRow("noise, 3 x 3") << noise_image({3, 3}, CV_8UC3, 5);
    QTest::newRow("noise, thin") << noise_image({420, 7}, CV_8UC3, 6);
    // Either side of the smallest size blurred row by row, which mirrors each border once.
    QTest::newRow("noise, one row short of the kernel") << noise_image({11, 10}, CV_8UC3, 13);
    QTest::newRow("noise, one column short of the kernel") << noise_image({10, 11}, CV_8UC3, 14);
    QTest::newRow("noise, kernel wide, tall") << noise_image({11, 200}, CV_8UC3, 15);
    QTest::newRow("noise, kernel high, wide") << noise_image({300, 11}, CV_8UC3, 16);
    QTest::newRow("noise, 12 x 12") << noise_image({12, 12}, CV_8UC3, 17);
    QTest::newRow("noise, one more than a row of eleven") << noise_image({23, 12}, CV_8UC3, 18);
    cv::Mat extremes = noise_image({64, 48}, CV_8UC3, 7);
    cv::threshold(extremes, extremes, 127, 255, cv::THRESH_BINARY);
    QTest::newRow("only 0 and 255") << extremes;
    QTest::newRow("white") << cv::Mat(40, 40, CV_8UC3, cv::Scalar::all(255));
    cv::Mat field = field_frames::field();
    field_frames::draw_ball(field, 0, 0, 14);
    QTest::newRow("field region") << field(full_field_region).clone();
}

void DetectionExactTest::blur_matches_the_library() {
    QFETCH(cv::Mat, image);
    FieldBlur blur;
    QVERIFY(blur.exact());
    cv::Mat expected, ours;
    cv::GaussianBlur(image, expected, cv::Size(11, 11), 0, 0);
    blur.apply(image, ours);
    QCOMPARE(differing(ours, expected), 0);
}

void DetectionExactTest::scaling_matches_qt_data() {
    QTest::addColumn<cv::Size>("size");
    QTest::addColumn<bool>("by_table");
    QTest::newRow("full region") << cv::Size(420, 320) << true;
    QTest::newRow("500 x 300 frame") << cv::Size(390, 290) << true;
    QTest::newRow("one less each way") << cv::Size(419, 319) << true;
    QTest::newRow("3 x 3") << cv::Size(3, 3) << true;
    QTest::newRow("2 columns") << cv::Size(2, 320) << true;
    QTest::newRow("1 column") << cv::Size(1, 320) << true;
    QTest::newRow("2 rows") << cv::Size(420, 2) << true;
    QTest::newRow("odd") << cv::Size(137, 211) << true;
    QTest::newRow("wider than the display") << cv::Size(700, 100) << true;
    // Small pictures where each two source columns and rows become three display ones, as for
    // the full region, worked out four small pixels at a time: an odd small width, a row just
    // long enough for one four, and one too short for any.
    QTest::newRow("418 x 320") << cv::Size(418, 320) << true;
    QTest::newRow("10 x 320") << cv::Size(10, 320) << true;
    QTest::newRow("8 x 320") << cv::Size(8, 320) << true;
    // Small pictures from other maps, by the sums of whole rows: two to three columns but not
    // rows, and one to two both ways.
    QTest::newRow("2 x 300") << cv::Size(2, 300) << true;
    QTest::newRow("300 x 240") << cv::Size(300, 240) << true;
    // Beyond the sizes whose map the scaler reads from Qt: Qt scales each picture itself.
    QTest::newRow("wider than a map") << cv::Size(4097, 40) << false;
    QTest::newRow("taller than a map") << cv::Size(30, 4097) << false;
}

void DetectionExactTest::scaling_matches_qt() {
    QFETCH(cv::Size, size);
    QFETCH(bool, by_table);
    const cv::Mat rgb = noise_image(size, CV_8UC3, static_cast<uint64_t>(size.area()));
    cv::Mat mask = noise_image(size, CV_8UC1, 99);
    cv::threshold(mask, mask, 127, 255, cv::THRESH_BINARY);

    DisplayScaler scaler;
    for (bool masked : {false, true}) {
        cv::Mat shown = rgb;
        if (masked) {
            shown = cv::Mat();
            cv::bitwise_and(rgb, rgb, shown, mask);
        }
        const QImage wrapped(shown.data, shown.cols, shown.rows, shown.cols * 3,
                             QImage::Format_RGB888);
        const QImage expected =
            QPixmap::fromImage(wrapped.scaled(640, 480, Qt::KeepAspectRatio)).toImage();
        const QImage ours = scaler.to_pixmap(rgb, masked ? &mask : nullptr).toImage();
        QCOMPARE(ours.size(), expected.size());
        QCOMPARE(ours, expected);
        QCOMPARE(!scaler.source_columns().empty(), by_table);

        // Written straight into a larger image's rows, as into the window's backing store:
        // the same pixels, and nothing around them touched; nothing at all for a room of
        // another size, or when Qt scales the picture itself.
        QImage room(ours.size() + QSize(3, 2), QImage::Format_RGB32);
        room.fill(Qt::magenta);
        const QImage untouched = room.copy();
        const QPoint corner(2, 1);
        uchar *corner_bits = room.bits() + corner.y() * room.bytesPerLine() + 4 * corner.x();
        QVERIFY(!scaler.draw_into(rgb, masked ? &mask : nullptr, ours.size() + QSize(1, 0),
                                  corner_bits, room.bytesPerLine()));
        QCOMPARE(room, untouched);
        QCOMPARE(scaler.draw_into(rgb, masked ? &mask : nullptr, ours.size(), corner_bits,
                                  room.bytesPerLine()),
                 by_table);
        if (by_table) {
            QImage expected_room = untouched.copy();
            QPainter(&expected_room).drawImage(corner, ours);
            QCOMPARE(room, expected_room);
        } else {
            QCOMPARE(room, untouched);
        }

        // The small picture: each pixel the mean of a 3 x 3 block of the display picture,
        // rounded down; none where the display picture does not divide by three.
        const QImage small = scaler.to_small_pixmap(rgb, masked ? &mask : nullptr).toImage();
        constexpr int scale = DisplayScaler::small_scale;
        const bool divides = ours.width() % scale == 0 && ours.height() % scale == 0;
        QCOMPARE(!small.isNull(), by_table && divides);
        if (small.isNull()) {
            continue;
        }
        QCOMPARE(small.size(), ours.size() / scale);
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x) {
                int sums[3] = {0, 0, 0};
                for (int k = 0; k < scale * scale; ++k) {
                    const QRgb p = ours.pixel(scale * x + k % scale, scale * y + k / scale);
                    sums[0] += qRed(p);
                    sums[1] += qGreen(p);
                    sums[2] += qBlue(p);
                }
                constexpr int block = scale * scale;
                QCOMPARE(small.pixel(x, y),
                         qRgb(sums[0] / block, sums[1] / block, sums[2] / block));
            }
        }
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
        GameFlags flags;
        flags.cam_flag = mask_view ? CameraView::mask : CameraView::colour;
        BallSighting seen;
        const QPixmap ours =
            step.run(frame, lower, upper, flags, [&seen](const BallSighting &s) { seen = s; });
        QCOMPARE(seen.found, expected.sighting.found);
        if (seen.found) {
            QCOMPARE(seen.center.x, expected.sighting.center.x);
            QCOMPARE(seen.center.y, expected.sighting.center.y);
        }
        const BallDetector::Detection &d = step.detector().detect(frame, lower, upper);
        QCOMPARE(differing(d.video_color, expected.video_color), 0);
        QCOMPARE(differing(d.img_mask, expected.img_mask), 0);
        QCOMPARE(ours.toImage(), expected.pixmap.toImage());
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
