#include "camera/jpeg_decoder.h"
#include "tools/camera_sim/match_script.h"
#include "tools/camera_sim/scripted_frame.h"
#include "vision/ball_detector.h"

#include <QtTest>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>

#include <vector>

using namespace camera_sim;

namespace {

std::vector<uchar> bytes_of(const QByteArray &data) {
    return std::vector<uchar>(data.begin(), data.end());
}

// How a picture is made into JPEG: TurboJPEG's chroma subsampling (TJSAMP_*), quality and
// whether the picture is progressive. The simulated camera's own encoder is separate.
struct Encoding {
    int subsampling = TJSAMP_420;
    int quality = 90;
    bool progressive = false;
};

std::vector<uchar> encode(const cv::Mat &picture, const Encoding &encoding) {
    tjhandle handle = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    const int failed =
        tjCompress2(handle, picture.data, picture.cols, static_cast<int>(picture.step),
                    picture.rows, TJPF_BGR, &jpeg, &size, encoding.subsampling, encoding.quality,
                    encoding.progressive ? TJFLAG_PROGRESSIVE : 0);
    std::vector<uchar> bytes;
    if (failed == 0) {
        bytes.assign(jpeg, jpeg + size);
    }
    tjFree(jpeg);
    tjDestroy(handle);
    return bytes;
}

// Fine noise in every channel over smooth ramps: colour that changes from pixel to pixel, so
// that any difference in the smoothing of colour across block edges shows.
cv::Mat busy_picture(cv::Size size) {
    cv::Mat picture(size, CV_8UC3);
    cv::RNG rng(0x5eed);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const int ramp = (x * 255) / std::max(1, size.width - 1);
            const int fall = (y * 255) / std::max(1, size.height - 1);
            picture.at<cv::Vec3b>(y, x) =
                cv::Vec3b(cv::saturate_cast<uchar>(ramp + rng.uniform(-60, 60)),
                          cv::saturate_cast<uchar>(fall + rng.uniform(-60, 60)),
                          cv::saturate_cast<uchar>(255 - ramp + rng.uniform(-60, 60)));
        }
    }
    return picture;
}

// Null when `frame` holds the pixels of `library`, the whole picture, inside the part of
// `wanted` in the picture and black everywhere else; otherwise what is wrong.
QString check_area(const Frame &frame, const cv::Mat &library, const cv::Rect &wanted) {
    if (frame.type() != CV_8UC3 || frame.size() != library.size()) {
        return QStringLiteral("type %1, %2 x %3; the library's %4 x %5")
            .arg(frame.type())
            .arg(frame.cols)
            .arg(frame.rows)
            .arg(library.cols)
            .arg(library.rows);
    }
    const cv::Rect area = wanted & cv::Rect(0, 0, frame.cols, frame.rows);
    if (!area.empty() && cv::norm(frame(area), library(area), cv::NORM_INF) != 0.0) {
        cv::Mat differs;
        cv::compare(frame(area), library(area), differs, cv::CMP_NE);
        cv::Point at;
        cv::minMaxLoc(differs.reshape(1), nullptr, nullptr, nullptr, &at);
        return QStringLiteral("area (%1, %2) %3 x %4 differs, first at column %5 of row %6")
            .arg(area.x)
            .arg(area.y)
            .arg(area.width)
            .arg(area.height)
            .arg(area.x + at.x / 3)
            .arg(area.y + at.y);
    }
    cv::Mat outside = frame.clone();
    if (!area.empty()) {
        outside(area).setTo(cv::Scalar::all(0));
    }
    const int lit = cv::countNonZero(outside.reshape(1));
    if (lit != 0) {
        return QStringLiteral("%1 bytes outside area (%2, %3) %4 x %5 are not black")
            .arg(lit)
            .arg(area.x)
            .arg(area.y)
            .arg(area.width)
            .arg(area.height);
    }
    return {};
}

} // namespace

class JpegDecoderTest : public QObject {
    Q_OBJECT
private slots:
    void the_field_region_decodes_as_in_the_library_data();
    void the_field_region_decodes_as_in_the_library();
    void any_area_decodes_as_in_the_library_data();
    void any_area_decodes_as_in_the_library();
    void reused_buffers_stay_black_outside();
    void what_is_no_picture_data();
    void what_is_no_picture();
    void a_cut_off_picture_still_decodes();
    void damaged_pictures_give_a_frame_or_none();
};

void JpegDecoderTest::the_field_region_decodes_as_in_the_library_data() {
    QTest::addColumn<QByteArray>("jpeg");
    const auto row = [](const char *name, QSize size, int subsampling, int quality,
                        bool progressive = false) {
        const std::vector<uchar> bytes = encode(busy_picture(cv::Size(size.width(), size.height())),
                                                Encoding{subsampling, quality, progressive});
        QTest::newRow(name) << QByteArray(reinterpret_cast<const char *>(bytes.data()),
                                          static_cast<int>(bytes.size()));
    };
    QTest::newRow("camera, field, no ball") << encode_jpeg(scripted_frame(Script::empty, 0));
    QTest::newRow("camera, ball on the spot") << encode_jpeg(scripted_frame(Script::centre, 7));
    QTest::newRow("camera, match") << encode_jpeg(scripted_frame(Script::match, 120));
    row("640 x 480, 4:2:0", QSize(640, 480), TJSAMP_420, 90);
    row("640 x 480, 4:2:2", QSize(640, 480), TJSAMP_422, 75);
    row("640 x 480, 4:4:4", QSize(640, 480), TJSAMP_444, 95);
    row("640 x 480, 4:4:0", QSize(640, 480), TJSAMP_440, 85);
    row("640 x 480, 4:1:1", QSize(640, 480), TJSAMP_411, 60);
    row("640 x 480, gray", QSize(640, 480), TJSAMP_GRAY, 90);
    row("640 x 480, quality 100", QSize(640, 480), TJSAMP_420, 100);
    row("640 x 480, quality 10", QSize(640, 480), TJSAMP_420, 10);
    row("640 x 480, progressive", QSize(640, 480), TJSAMP_420, 90, true);
    row("1280 x 960", QSize(1280, 960), TJSAMP_420, 90);
    // The region cut short by the picture's right and bottom edges.
    row("320 x 240", QSize(320, 240), TJSAMP_420, 90);
    row("odd size, 4:2:0", QSize(333, 201), TJSAMP_420, 80);
    row("odd size, 4:2:2", QSize(451, 247), TJSAMP_422, 80);
    // The region's end one short of a block edge, and on one.
    row("530 x 330", QSize(530, 330), TJSAMP_420, 90);
    row("544 x 336", QSize(544, 336), TJSAMP_420, 90);
    row("a few pixels of the region", QSize(113, 12), TJSAMP_420, 90);
    row("smaller than the region", QSize(100, 8), TJSAMP_420, 90);
}

void JpegDecoderTest::the_field_region_decodes_as_in_the_library() {
    QFETCH(QByteArray, jpeg);
    const std::vector<uchar> bytes = bytes_of(jpeg);
    QVERIFY(!bytes.empty());
    JpegDecoder decoder;
    const Frame ours = decoder.decode(bytes.data(), bytes.size(), full_field_region);
    QVERIFY(!ours.empty());
    const QString fault =
        check_area(ours, cv::imdecode(bytes, cv::IMREAD_COLOR), full_field_region);
    QVERIFY2(fault.isNull(), qPrintable(fault));
}

void JpegDecoderTest::any_area_decodes_as_in_the_library_data() {
    QTest::addColumn<int>("subsampling");
    QTest::newRow("4:2:0") << static_cast<int>(TJSAMP_420);
    QTest::newRow("4:2:2") << static_cast<int>(TJSAMP_422);
    QTest::newRow("4:4:4") << static_cast<int>(TJSAMP_444);
    QTest::newRow("4:4:0") << static_cast<int>(TJSAMP_440);
    QTest::newRow("4:1:1") << static_cast<int>(TJSAMP_411);
    QTest::newRow("gray") << static_cast<int>(TJSAMP_GRAY);
}

void JpegDecoderTest::any_area_decodes_as_in_the_library() {
    // Edges on block edges (multiples of 8, 16 and 32) and next to them, areas of one pixel,
    // one row or column, reaching the picture's edges or past them, and random ones; all
    // through one decoder, whose buffers go from one area to the next.
    QFETCH(int, subsampling);
    const cv::Size size(337, 245);
    const std::vector<uchar> jpeg = encode(busy_picture(size), Encoding{subsampling, 85, false});
    QVERIFY(!jpeg.empty());
    std::vector<cv::Rect> areas = {
        {16, 16, 32, 32},   {15, 15, 34, 34},  {17, 17, 30, 30},   {32, 8, 64, 8},
        {8, 32, 8, 64},     {0, 0, 1, 1},      {100, 100, 1, 1},   {0, 120, 337, 1},
        {200, 0, 1, 245},   {0, 0, 336, 244},  {1, 1, 336, 244},   {300, 200, 100, 100},
        {-10, -10, 50, 50}, {0, 0, 16, 16},    {320, 224, 17, 21}, {110, 10, 420, 320},
        {336, 244, 1, 1},   {64, 0, 273, 245}, {0, 64, 337, 181},  {31, 47, 2, 2},
    };
    cv::RNG rng(0xa7ea);
    for (int n = 0; n < 40; ++n) {
        const int x = rng.uniform(0, size.width);
        const int y = rng.uniform(0, size.height);
        areas.emplace_back(x, y, rng.uniform(1, size.width - x + 1),
                           rng.uniform(1, size.height - y + 1));
    }
    const cv::Mat library = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    JpegDecoder decoder;
    for (const cv::Rect &area : areas) {
        const Frame ours = decoder.decode(jpeg.data(), jpeg.size(), area);
        const QString fault = check_area(ours, library, area);
        QVERIFY2(fault.isNull(), qPrintable(fault));
    }
}

void JpegDecoderTest::reused_buffers_stay_black_outside() {
    // A buffer that held a whole picture, or a picture decoded whole because it cannot be
    // decoded in part, comes back for the field region alone.
    const cv::Size size(640, 480);
    const cv::Mat picture = busy_picture(size);
    const std::vector<uchar> baseline = encode(picture, Encoding{});
    const std::vector<uchar> progressive = encode(picture, Encoding{TJSAMP_420, 90, true});
    const std::vector<std::pair<const std::vector<uchar> *, cv::Rect>> steps = {
        {&baseline, JpegDecoder::whole_picture},
        {&baseline, full_field_region},
        {&progressive, JpegDecoder::whole_picture},
        {&progressive, full_field_region},
        {&baseline, full_field_region},
        {&baseline, cv::Rect(0, 0, 40, 40)},
        {&baseline, full_field_region},
    };
    JpegDecoder decoder;
    for (const auto &[jpeg, area] : steps) {
        const Frame frame = decoder.decode(jpeg->data(), jpeg->size(), area);
        const QString fault = check_area(frame, cv::imdecode(*jpeg, cv::IMREAD_COLOR), area);
        QVERIFY2(fault.isNull(), qPrintable(fault));
    }
}

void JpegDecoderTest::what_is_no_picture_data() {
    QTest::addColumn<QByteArray>("bytes");
    std::vector<uchar> png;
    cv::imencode(".png", scripted_frame(Script::empty, 0), png);
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("a web page") << QByteArray("<!DOCTYPE html><html><body>hi</body></html>");
    QTest::newRow("JPEG start marker only") << QByteArray("\xff\xd8\xff", 3);
    QTest::newRow("PNG") << QByteArray(reinterpret_cast<const char *>(png.data()),
                                       static_cast<int>(png.size()));
}

void JpegDecoderTest::what_is_no_picture() {
    QFETCH(QByteArray, bytes);
    const std::vector<uchar> data = bytes_of(bytes);
    JpegDecoder decoder;
    QVERIFY(decoder.decode(data.data(), data.size(), full_field_region).empty());
    QVERIFY(decoder.decode(data.data(), data.size(), JpegDecoder::whole_picture).empty());
}

void JpegDecoderTest::a_cut_off_picture_still_decodes() {
    // As after a packet lost on the way: the top part of the field is there, the rest grey.
    const cv::Mat picture = scripted_frame(Script::centre, 0);
    std::vector<uchar> jpeg = bytes_of(encode_jpeg(picture));
    jpeg.resize(jpeg.size() / 2);
    JpegDecoder decoder;
    const Frame frame = decoder.decode(jpeg.data(), jpeg.size(), full_field_region);
    QCOMPARE(frame.cols, 640);
    QCOMPARE(frame.rows, 480);
    // The library decoder fills the missing part in its own way; the whole decode is the
    // measure here.
    const Frame whole = decoder.decode(jpeg.data(), jpeg.size(), JpegDecoder::whole_picture);
    QVERIFY(!whole.empty());
    const QString fault = check_area(frame, whole, full_field_region);
    QVERIFY2(fault.isNull(), qPrintable(fault));
    const cv::Rect top(full_field_region.x, full_field_region.y, full_field_region.width, 40);
    QVERIFY(cv::norm(frame(top), picture(top), cv::NORM_L1) / (top.area() * 3.0) < 3.0);
}

void JpegDecoderTest::damaged_pictures_give_a_frame_or_none() {
    // Bytes overwritten in the header or anywhere, some pictures cut off as well, for the field
    // region and for random areas, through one decoder: each gives no picture, or a frame of
    // the picture's size that is black outside the area, and the decoder goes on.
    const cv::Mat picture = busy_picture(cv::Size(640, 480));
    const std::vector<uchar> jpeg = encode(picture, Encoding{});
    cv::RNG rng(0xbad);
    JpegDecoder decoder;
    int frames = 0;
    for (int n = 0; n < 300; ++n) {
        std::vector<uchar> damaged = jpeg;
        const int header_end = 700;
        for (int hit = rng.uniform(1, 9); hit > 0; --hit) {
            const int at = rng.uniform(0, n % 3 == 0 ? header_end : static_cast<int>(jpeg.size()));
            damaged[static_cast<std::size_t>(at)] = static_cast<uchar>(rng.uniform(0, 256));
        }
        if (n % 5 == 0) {
            damaged.resize(static_cast<std::size_t>(rng.uniform(1, static_cast<int>(jpeg.size()))));
        }
        const cv::Rect area = n % 2 == 0 ? full_field_region
                                         : cv::Rect(rng.uniform(0, 640), rng.uniform(0, 480),
                                                    rng.uniform(1, 641), rng.uniform(1, 481));
        const Frame frame = decoder.decode(damaged.data(), damaged.size(), area);
        if (frame.empty()) {
            continue;
        }
        ++frames;
        QCOMPARE(frame.size(), picture.size());
        cv::Mat outside = frame.clone();
        outside(area & cv::Rect(0, 0, 640, 480)).setTo(cv::Scalar::all(0));
        QCOMPARE(cv::countNonZero(outside.reshape(1)), 0);
    }
    // Most damage within the scan still decodes.
    QVERIFY2(frames > 100, qPrintable(QString::number(frames)));
    const Frame intact = decoder.decode(jpeg.data(), jpeg.size(), full_field_region);
    const QString fault =
        check_area(intact, cv::imdecode(jpeg, cv::IMREAD_COLOR), full_field_region);
    QVERIFY2(fault.isNull(), qPrintable(fault));
}

QTEST_APPLESS_MAIN(JpegDecoderTest)
#include "test_jpeg_decoder.moc"
