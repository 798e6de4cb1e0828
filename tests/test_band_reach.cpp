// Where the blur can hold the ball's colour band, judged before blurring: never too little
// (that would lose a ball), and on a plain field little enough to save the work.
#include "tests/support/field_frames.h"
#include "vision/ball_detector.h"
#include "vision/band_reach.h"
#include "vision/field_blur.h"

#include <QtTest>
#include <opencv2/imgproc.hpp>

Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(HsvBound)

namespace {

const HsvBound default_lower{30, 150, 150};
const HsvBound default_upper{30, 255, 255};

cv::Mat region_of(const cv::Mat &frame) {
    cv::Mat rgb;
    cv::cvtColor(frame(full_field_region), rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

// The band mask of the library's own blur, before any opening: every pixel that must be in
// reach.
cv::Mat library_band(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper) {
    cv::Mat blurred, hsv, mask;
    cv::GaussianBlur(rgb, blurred, cv::Size(11, 11), 0, 0);
    cv::cvtColor(blurred, hsv, cv::COLOR_RGB2HSV);
    cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                cv::Scalar(upper[0], upper[1], upper[2]), mask);
    return mask;
}

cv::Mat noise(const cv::Size &size, int low, int high, uint64_t seed) {
    cv::Mat image(size, CV_8UC3);
    cv::RNG rng(seed);
    rng.fill(image, cv::RNG::UNIFORM, low, high);
    return image;
}

// Pixels of two colours in a fine checkerboard: the blur mixes them into a third.
cv::Mat checkerboard(const cv::Vec3b &a, const cv::Vec3b &b, int cell) {
    cv::Mat image(120, 160, CV_8UC3);
    for (int y = 0; y < image.rows; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            image.at<cv::Vec3b>(y, x) = ((x / cell + y / cell) % 2) ? a : b;
        }
    }
    return image;
}

// Blocks of colours around the band's edges (red about as high as green, any blue below it)
// and of any colours: the blur mixes neighbours across every edge of the band.
cv::Mat band_edge_blocks(int cell, uint64_t seed) {
    cv::Mat image(120, 160, CV_8UC3);
    cv::RNG rng(seed);
    for (int y = 0; y < image.rows; y += cell) {
        for (int x = 0; x < image.cols; x += cell) {
            cv::Vec3b colour(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
            if (rng.uniform(0, 4) != 0) {
                const int red = rng.uniform(60, 256);
                colour = cv::Vec3b(red, std::clamp(red + rng.uniform(-40, 12), 0, 255),
                                   rng.uniform(0, red + 1));
            }
            image(cv::Rect(x, y, cell, cell) & cv::Rect(0, 0, image.cols, image.rows)) = colour;
        }
    }
    return image;
}

// Each colour in a tile of its own and on rows of its own, with nothing around within the
// blur's reach but cyan, which meets none of the conditions: the rows by each colour are in
// reach by that colour alone.
cv::Mat isolated_tiles(const std::vector<cv::Vec3b> &colours) {
    const int tile = BandReach::tile_width;
    const int spacing = 2 * FieldBlur::radius + 1;
    cv::Mat image(static_cast<int>(colours.size()) * spacing, 3 * tile, CV_8UC3,
                  cv::Scalar(0, 255, 255));
    for (size_t i = 0; i < colours.size(); ++i) {
        image(cv::Rect(tile, static_cast<int>(i) * spacing, tile, 1)) = colours[i];
    }
    return image;
}

// Every colour near the band's edges somewhere: red from 0 to 255 across, green just below
// or above it down the rows, blue low and rising in steps.
cv::Mat edge_colours() {
    cv::Mat image(256, 256, CV_8UC3);
    for (int y = 0; y < image.rows; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            const int green = std::clamp(x + (y % 16) - 8, 0, 255);
            const int blue = std::clamp((y / 16) * 16 - 8 + (x % 5), 0, 255);
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(x, green, blue);
        }
    }
    return image;
}

// The reach as defined, pixel by pixel from the conditions each colour meets: a tile of a row
// is in reach when each condition is met by some pixel at most the radius rows away, in the
// tile or in one beside it.
struct DefinedReach {
    std::vector<uchar> rows;
    cv::Range columns{0, 0};
};

DefinedReach defined_reach(const cv::Mat &rgb, const HsvBound &lower) {
    const int tile = BandReach::tile_width;
    const int tiles = (rgb.cols + tile - 1) / tile;
    DefinedReach reach;
    reach.rows.assign(rgb.rows, 0);
    int first = tiles, last = -1;
    for (int y = 0; y < rgb.rows; ++y) {
        for (int k = 0; k < tiles; ++k) {
            uchar met = 0;
            for (int row = std::max(0, y - FieldBlur::radius);
                 row <= std::min(rgb.rows - 1, y + FieldBlur::radius); ++row) {
                for (int x = std::max(0, (k - 1) * tile); x < std::min(rgb.cols, (k + 2) * tile);
                     ++x) {
                    met |= BandReach::conditions_met(rgb.at<cv::Vec3b>(row, x), lower);
                }
            }
            if (met == BandReach::all_conditions) {
                reach.rows[y] = 1;
                first = std::min(first, k);
                last = std::max(last, k);
            }
        }
    }
    if (last >= 0) {
        reach.columns = cv::Range(first * tile, std::min(rgb.cols, (last + 1) * tile));
    }
    return reach;
}

} // namespace

class BandReachTest : public QObject {
    Q_OBJECT
private slots:
    void every_colour_of_the_band_meets_the_conditions();
    void every_band_pixel_is_in_reach_data();
    void every_band_pixel_is_in_reach();
    void a_plain_field_is_out_of_reach();
    void a_band_beyond_yellow_reaches_everywhere();
};

// A blurred pixel can be in the band only if the colours around it meet the conditions: for
// every colour, and bands from the loosest to the tightest the sliders give, a colour of the
// band meets all of them itself.
void BandReachTest::every_colour_of_the_band_meets_the_conditions() {
    cv::Mat colours(4096, 4096, CV_8UC3);
    for (int y = 0; y < colours.rows; ++y) {
        for (int x = 0; x < colours.cols; ++x) {
            const int colour = y * colours.cols + x;
            colours.at<cv::Vec3b>(y, x) =
                cv::Vec3b(colour >> 16, (colour >> 8) & 0xff, colour & 0xff);
        }
    }
    cv::Mat hsv;
    cv::cvtColor(colours, hsv, cv::COLOR_RGB2HSV);
    for (const HsvBound &lower :
         {HsvBound{0, 0, 0}, HsvBound{0, 150, 150}, HsvBound{17, 150, 150}, HsvBound{30, 150, 150},
          HsvBound{10, 60, 230}, HsvBound{0, 255, 0}, HsvBound{0, 0, 255},
          HsvBound{30, 255, 255}}) {
        cv::Mat band;
        cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]), cv::Scalar(30, 255, 255), band);
        int in_band = 0;
        for (int y = 0; y < colours.rows; ++y) {
            for (int x = 0; x < colours.cols; ++x) {
                if (band.at<uchar>(y, x) == 0) {
                    continue;
                }
                ++in_band;
                const cv::Vec3b colour = colours.at<cv::Vec3b>(y, x);
                if (BandReach::conditions_met(colour, lower) != BandReach::all_conditions) {
                    QFAIL(qPrintable(QStringLiteral("%1,%2,%3 in the band from %4,%5,%6")
                                         .arg(colour[0])
                                         .arg(colour[1])
                                         .arg(colour[2])
                                         .arg(lower[0])
                                         .arg(lower[1])
                                         .arg(lower[2])));
                }
            }
        }
        QVERIFY(in_band > 0);
    }
}

void BandReachTest::every_band_pixel_is_in_reach_data() {
    QTest::addColumn<cv::Mat>("rgb");
    QTest::addColumn<HsvBound>("lower");
    QTest::addColumn<HsvBound>("upper");

    const HsvBound lowers[] = {{0, 0, 0},      {0, 150, 150},  {17, 150, 150},
                               {30, 150, 150}, {30, 255, 255}, {10, 60, 230}};
    const std::pair<const char *, cv::Mat> pictures[] = {
        {"noise", noise({160, 120}, 0, 256, 1)},
        {"dark noise", noise({160, 120}, 0, 40, 2)},
        {"bright noise", noise({160, 120}, 200, 256, 3)},
        {"red and green mixed into yellow", checkerboard({255, 0, 0}, {0, 255, 0}, 1)},
        {"red and green in blocks", checkerboard({250, 10, 0}, {10, 250, 0}, 4)},
        {"orange and white", checkerboard({255, 120, 0}, {255, 255, 255}, 2)},
        {"magenta and yellow", checkerboard({255, 0, 255}, {255, 255, 0}, 1)},
        {"colours at the band's edges", edge_colours()},
        {"blocks of 1 around the band's edges", band_edge_blocks(1, 5)},
        {"blocks of 3 around the band's edges", band_edge_blocks(3, 6)},
        {"blocks of 7 around the band's edges", band_edge_blocks(7, 7)},
        {"field with a ball", region_of([] {
             cv::Mat frame = field_frames::field();
             field_frames::draw_ball(frame, 200, 150, 14);
             field_frames::add_noise(frame, 30, 4);
             return frame;
         }())},
    };
    for (const auto &[name, rgb] : pictures) {
        for (const HsvBound &lower : lowers) {
            QTest::addRow("%s, from %d,%d,%d", name, lower[0], lower[1], lower[2])
                << rgb << lower << default_upper;
        }
        QTest::addRow("%s, to 20,200,200", name)
            << rgb << HsvBound{0, 50, 50} << HsvBound{20, 200, 200};
    }
    // Colours either side of each condition's threshold, one tile each: (205, 205, 96) meets
    // the saturation's exactly.
    QTest::newRow("colours either side of the thresholds, from 17,150,150")
        << isolated_tiles({{200, 205, 0},
                           {200, 206, 0},
                           {144, 100, 0},
                           {145, 100, 0},
                           {205, 205, 96},
                           {217, 217, 101}})
        << HsvBound{17, 150, 150} << default_upper;
    QTest::newRow("colours either side of the thresholds, from 0,0,200")
        << isolated_tiles({{220, 225, 0},
                           {220, 226, 0},
                           {194, 150, 0},
                           {195, 150, 0},
                           {241, 241, 255},
                           {240, 240, 255}})
        << HsvBound{0, 0, 200} << default_upper;
    // Widths that end in part of a tile, so that the last columns are judged one by one.
    for (int width : {11, 16, 37, 150}) {
        QTest::addRow("blocks of 2, %d columns", width)
            << band_edge_blocks(2, static_cast<uint64_t>(width)).colRange(0, width).clone()
            << HsvBound{17, 150, 150} << default_upper;
    }
}

void BandReachTest::every_band_pixel_is_in_reach() {
    QFETCH(cv::Mat, rgb);
    QFETCH(HsvBound, lower);
    QFETCH(HsvBound, upper);
    BandReach reach;
    reach.find(rgb, FieldBlur::radius, lower, upper);
    const cv::Mat band = library_band(rgb, lower, upper);
    int in_band = 0;
    for (int y = 0; y < band.rows; ++y) {
        for (int x = 0; x < band.cols; ++x) {
            if (band.at<uchar>(y, x) == 0) {
                continue;
            }
            ++in_band;
            QVERIFY2(reach.rows()[y] != 0, qPrintable(QStringLiteral("row %1").arg(y)));
            QVERIFY2(reach.columns().start <= x && x < reach.columns().end,
                     qPrintable(QStringLiteral("column %1").arg(x)));
        }
    }
    qDebug("%d pixels in the band", in_band);
    // Found sixteen columns at a time where the processor can, the same as one by one.
    const DefinedReach defined = defined_reach(rgb, lower);
    QVERIFY(reach.rows() == defined.rows);
    QCOMPARE(reach.columns(), defined.columns);
}

void BandReachTest::a_plain_field_is_out_of_reach() {
    BandReach reach;
    const cv::Mat empty = region_of(field_frames::field());
    reach.find(empty, FieldBlur::radius, default_lower, default_upper);
    QVERIFY(reach.columns().empty());
    QCOMPARE(std::count(reach.rows().begin(), reach.rows().end(), 1), 0);

    // A ball of radius 14 at (200, 150): its rows and the blur's reach around them, its tile
    // columns and one tile either side.
    cv::Mat frame = field_frames::field();
    field_frames::draw_ball(frame, 200, 150, 14);
    reach.find(region_of(frame), FieldBlur::radius, default_lower, default_upper);
    for (int y = 0; y < empty.rows; ++y) {
        const bool near_ball =
            y >= 150 - 14 - FieldBlur::radius && y <= 150 + 14 + FieldBlur::radius;
        QVERIFY2((reach.rows()[y] != 0) == near_ball, qPrintable(QString::number(y)));
    }
    const int tile = BandReach::tile_width;
    QCOMPARE(reach.columns().start, ((200 - 14) / tile - 1) * tile);
    QCOMPARE(reach.columns().end, ((200 + 14) / tile + 2) * tile);
}

void BandReachTest::a_band_beyond_yellow_reaches_everywhere() {
    BandReach reach;
    const cv::Mat empty = region_of(field_frames::field());
    reach.find(empty, FieldBlur::radius, HsvBound{30, 150, 150}, HsvBound{90, 255, 255});
    QCOMPARE(reach.columns(), cv::Range(0, empty.cols));
    QCOMPARE(std::count(reach.rows().begin(), reach.rows().end(), 1), empty.rows);
}

QTEST_MAIN(BandReachTest)
#include "test_band_reach.moc"
