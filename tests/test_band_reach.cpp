// Where the blur of a picture may hold the ball's colour band: every pixel the plain library
// calls set lies within it, and a field without the ball's colours is left out.
#include "tests/support/field_frames.h"
#include "vision/ball_detector.h"
#include "vision/band_reach.h"

#include <QtTest>
#include <opencv2/imgproc.hpp>

Q_DECLARE_METATYPE(HsvBound)

namespace {

constexpr int radius = 5; // the detector's 11 x 11 blur
const HsvBound default_lower{30, 150, 150};
const HsvBound default_upper{30, 255, 255};

// The band test of the plain calls on the whole picture, before the opening.
cv::Mat band_of_the_blur(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper) {
    cv::Mat blurred, hsv, band;
    cv::GaussianBlur(rgb, blurred, cv::Size(2 * radius + 1, 2 * radius + 1), 0, 0);
    cv::cvtColor(blurred, hsv, cv::COLOR_RGB2HSV);
    cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                cv::Scalar(upper[0], upper[1], upper[2]), band);
    return band;
}

// A colour at or just beyond the band's edges, in RGB: each of hue, saturation and value at
// an end of the band one time in three, else near or within it.
cv::Vec3b near_the_band(cv::RNG &rng, const HsvBound &lower) {
    const auto pick = [&rng](int near, int end, int top) {
        return rng.uniform(0, 3) == 0 ? end : rng.uniform(std::max(0, near), top);
    };
    const int h = pick(lower[0] - 3, 30, 34);
    const int s = pick(lower[1] - 12, 255, 256);
    const int v = pick(lower[2] - 12, 255, 256);
    cv::Mat hsv(1, 1, CV_8UC3, cv::Scalar(h, s, v)), rgb;
    cv::cvtColor(hsv, rgb, cv::COLOR_HSV2RGB);
    return rgb.at<cv::Vec3b>(0, 0);
}

} // namespace

class BandReachTest : public QObject {
    Q_OBJECT
private slots:
    void every_band_pixel_is_in_reach_data();
    void every_band_pixel_is_in_reach();
    void a_plain_field_is_out_of_reach();
    void a_band_beyond_yellow_reaches_everywhere();
};

void BandReachTest::every_band_pixel_is_in_reach_data() {
    QTest::addColumn<HsvBound>("lower");
    QTest::newRow("default band") << default_lower;
    QTest::newRow("the sliders' first settings") << HsvBound{17, 150, 150};
    QTest::newRow("sliders at zero") << HsvBound{0, 0, 0};
    QTest::newRow("sliders at their tops") << HsvBound{30, 255, 255};
    QTest::newRow("wide hue, bright") << HsvBound{12, 90, 201};
    QTest::newRow("pale and dark") << HsvBound{5, 10, 20};
    QTest::newRow("bounds below a byte") << HsvBound{-5, -1, 100};
    cv::RNG rng(20261219);
    for (int i = 0; i < 6; ++i) {
        QTest::addRow("random band %d", i)
            << HsvBound{rng.uniform(0, 31), rng.uniform(0, 256), rng.uniform(0, 256)};
    }
}

// Small pictures of the field, a white line and patches of colours at the band's edges, some
// one pixel, some a blob, some noisy: the blur of each may or may not hold the band, and
// wherever it does the reach takes it in.
void BandReachTest::every_band_pixel_is_in_reach() {
    QFETCH(HsvBound, lower);
    cv::RNG rng(static_cast<uint64_t>(1000 + lower[0] * 65536 + lower[1] * 256 + lower[2]));
    BandReach reach;
    int pictures_with_band = 0;
    int left_out_somewhere = 0;
    for (int n = 0; n < 300; ++n) {
        cv::Mat rgb(48, 64, CV_8UC3, cv::Scalar(40, 140, 40));
        cv::line(rgb, cv::Point(rng.uniform(0, 64), 0), cv::Point(rng.uniform(0, 64), 47),
                 cv::Scalar(255, 255, 255), 2);
        for (int patch = rng.uniform(1, 4); patch > 0; --patch) {
            const int side = rng.uniform(1, 15);
            const cv::Rect at(rng.uniform(-2, 62), rng.uniform(-2, 46), side, side);
            rgb(at & cv::Rect(0, 0, 64, 48)).setTo(cv::Scalar(near_the_band(rng, lower)));
        }
        if (n % 3 == 0) {
            cv::Mat noise(rgb.size(), CV_16SC3);
            rng.fill(noise, cv::RNG::UNIFORM, -20, 21);
            cv::Mat noisy;
            rgb.convertTo(noisy, CV_16SC3);
            cv::add(noisy, noise, noisy);
            noisy.convertTo(rgb, CV_8UC3);
        }
        const cv::Mat band = band_of_the_blur(rgb, lower, default_upper);
        const cv::Rect part = reach.find(rgb, radius, lower, default_upper);
        cv::Mat outside = band.clone();
        outside(part).setTo(0);
        QVERIFY2(cv::countNonZero(outside) == 0,
                 qPrintable(QStringLiteral("picture %1: band pixels outside (%2, %3) %4 x %5")
                                .arg(n)
                                .arg(part.x)
                                .arg(part.y)
                                .arg(part.width)
                                .arg(part.height)));
        pictures_with_band += cv::countNonZero(band) > 0 ? 1 : 0;
        left_out_somewhere += part.area() < rgb.size().area() ? 1 : 0;
    }
    // The pictures sit on the band's edges: some blur into it and some do not.
    QVERIFY2(pictures_with_band > 0 && pictures_with_band < 300,
             qPrintable(QString::number(pictures_with_band)));
    QVERIFY(left_out_somewhere > 0);
}

void BandReachTest::a_plain_field_is_out_of_reach() {
    BandReach reach;
    const cv::Mat empty = field_frames::field()(full_field_region);
    cv::Mat rgb;
    cv::cvtColor(empty, rgb, cv::COLOR_BGR2RGB);
    QVERIFY(reach.find(rgb, radius, default_lower, default_upper).empty());

    // A ball costs its own rows and columns and the blur's reach around them.
    cv::Mat frame = field_frames::field();
    field_frames::draw_ball(frame, 200, 150, 14);
    cv::cvtColor(frame(full_field_region), rgb, cv::COLOR_BGR2RGB);
    const cv::Rect part = reach.find(rgb, radius, default_lower, default_upper);
    const cv::Rect ball(200 - 14 - radius, 150 - 14 - radius, 29 + 2 * radius, 29 + 2 * radius);
    QVERIFY2((part & ball) == part && part.width > 28 && part.height > 28,
             qPrintable(QStringLiteral("(%1, %2) %3 x %4")
                            .arg(part.x)
                            .arg(part.y)
                            .arg(part.width)
                            .arg(part.height)));
}

void BandReachTest::a_band_beyond_yellow_reaches_everywhere() {
    BandReach reach;
    cv::Mat rgb;
    cv::cvtColor(field_frames::field()(full_field_region), rgb, cv::COLOR_BGR2RGB);
    QCOMPARE(reach.find(rgb, radius, HsvBound{30, 150, 150}, HsvBound{90, 255, 255}),
             cv::Rect(0, 0, rgb.cols, rgb.rows));
}

QTEST_MAIN(BandReachTest)
#include "test_band_reach.moc"
