#include "camera/jpeg_decoder.h"
#include "tests/support/memory_use.h"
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

// Null when `frame` holds the pixels of `library`; otherwise what is wrong.
QString check_whole(const Frame &frame, const cv::Mat &library) {
    if (frame.type() != CV_8UC3 || frame.size() != library.size()) {
        return QStringLiteral("type %1, %2 x %3; the library's %4 x %5")
            .arg(frame.type())
            .arg(frame.cols)
            .arg(frame.rows)
            .arg(library.cols)
            .arg(library.rows);
    }
    if (cv::norm(frame, library, cv::NORM_INF) != 0.0) {
        cv::Mat differs;
        cv::compare(frame, library, differs, cv::CMP_NE);
        cv::Point at;
        cv::minMaxLoc(differs.reshape(1), nullptr, nullptr, nullptr, &at);
        return QStringLiteral("differs, first at column %1 of row %2").arg(at.x / 3).arg(at.y);
    }
    return {};
}

// Null when `frame` holds the pixels of `library` within `part` and black elsewhere;
// otherwise what is wrong.
QString check_part(const Frame &frame, const cv::Mat &library, const cv::Rect &part) {
    cv::Mat expected = cv::Mat::zeros(library.size(), library.type());
    library(part).copyTo(expected(part));
    return check_whole(frame, expected);
}

// Parts of a picture of `size` to decode: the field region, the parts touching each edge,
// one on block edges and one on none, one row and one column.
std::vector<cv::Rect> parts_of(const cv::Size &size) {
    const cv::Rect picture(0, 0, size.width, size.height);
    const int w = size.width;
    const int h = size.height;
    std::vector<cv::Rect> parts = {
        full_field_region,
        {0, 0, w / 3 + 1, h},
        {w / 2, 0, w - w / 2, h},
        {0, 0, w, h / 4 + 1},
        {0, h / 2 + 1, w, h - h / 2 - 1},
        {16, 16, 32, 32},
        {w / 3 + 3, h / 3 + 5, w / 4 + 1, h / 5 + 3},
        {w / 2, 0, 1, h},
        {0, h / 2, w, 1},
    };
    std::vector<cv::Rect> inside;
    for (const cv::Rect &part : parts) {
        if (!(part & picture).empty()) {
            inside.push_back(part & picture);
        }
    }
    return inside;
}

QString rect_text(const cv::Rect &rect) {
    return QStringLiteral("%1,%2 %3 x %4").arg(rect.x).arg(rect.y).arg(rect.width).arg(rect.height);
}

// The picture with its frame header claiming another size, the data left as it is.
std::vector<uchar> claiming_size(std::vector<uchar> jpeg, int width, int height) {
    for (std::size_t at = 0; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            jpeg[at + 5] = static_cast<uchar>(height >> 8);
            jpeg[at + 6] = static_cast<uchar>(height & 0xFF);
            jpeg[at + 7] = static_cast<uchar>(width >> 8);
            jpeg[at + 8] = static_cast<uchar>(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

} // namespace

class JpegDecoderTest : public QObject {
    Q_OBJECT
private slots:
    void decodes_as_in_the_library_data();
    void decodes_as_in_the_library();
    void decodes_a_part_as_in_the_library_data() { decodes_as_in_the_library_data(); }
    void decodes_a_part_as_in_the_library();
    void a_part_outside_the_picture_is_black();
    void damage_is_seen_down_to_the_parts_last_row();
    void every_frame_has_pixels_of_its_own();
    void what_is_no_picture_data();
    void what_is_no_picture();
    void the_size_is_read_before_anything_is_kept_data();
    void the_size_is_read_before_anything_is_kept();
    void a_cut_off_picture_still_decodes();
    void damaged_pictures_give_a_frame_or_none();
};

void JpegDecoderTest::decodes_as_in_the_library_data() {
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
    // Sides that are no multiple of a block, and pictures smaller than the field region.
    row("320 x 240", QSize(320, 240), TJSAMP_420, 90);
    row("odd size, 4:2:0", QSize(333, 201), TJSAMP_420, 80);
    row("odd size, 4:2:2", QSize(451, 247), TJSAMP_422, 80);
    row("odd size, 4:1:1", QSize(337, 245), TJSAMP_411, 85);
    row("530 x 330", QSize(530, 330), TJSAMP_420, 90);
    row("one pixel", QSize(1, 1), TJSAMP_420, 90);
    row("smaller than the region", QSize(100, 8), TJSAMP_420, 90);
}

void JpegDecoderTest::decodes_as_in_the_library() {
    QFETCH(QByteArray, jpeg);
    const std::vector<uchar> bytes = bytes_of(jpeg);
    QVERIFY(!bytes.empty());
    JpegDecoder decoder;
    const JpegDecoder::Result ours = decoder.decode(bytes.data(), bytes.size());
    QCOMPARE(ours.outcome, JpegDecoder::Outcome::decoded);
    const QString fault = check_whole(ours.frame, cv::imdecode(bytes, cv::IMREAD_COLOR));
    QVERIFY2(fault.isNull(), qPrintable(fault));
}

// Every part of every kind of picture: the library's pixels within it, black around it.
void JpegDecoderTest::decodes_a_part_as_in_the_library() {
    QFETCH(QByteArray, jpeg);
    const std::vector<uchar> bytes = bytes_of(jpeg);
    const cv::Mat library = cv::imdecode(bytes, cv::IMREAD_COLOR);
    QVERIFY(!library.empty());
    JpegDecoder decoder;
    for (const cv::Rect &part : parts_of(library.size())) {
        const JpegDecoder::Result ours = decoder.decode(bytes.data(), bytes.size(), part);
        QCOMPARE(ours.outcome, JpegDecoder::Outcome::decoded);
        const QString fault = check_part(ours.frame, library, part);
        QVERIFY2(fault.isNull(), qPrintable(rect_text(part) + QStringLiteral(": ") + fault));
    }
}

void JpegDecoderTest::a_part_outside_the_picture_is_black() {
    // A picture smaller than the field region: none of it is wanted.
    const std::vector<uchar> jpeg = encode(busy_picture(cv::Size(100, 8)), Encoding{});
    JpegDecoder decoder;
    const JpegDecoder::Result result = decoder.decode(jpeg.data(), jpeg.size(), full_field_region);
    QCOMPARE(result.outcome, JpegDecoder::Outcome::decoded);
    QCOMPARE(result.frame.size(), cv::Size(100, 8));
    QCOMPARE(cv::countNonZero(result.frame.reshape(1)), 0);
}

void JpegDecoderTest::damage_is_seen_down_to_the_parts_last_row() {
    // Cut off near its end, a picture lacks its last rows: damaged when they are wanted,
    // whole when they lie below the part, whose pixels are then those of the intact picture.
    const std::vector<uchar> intact = bytes_of(encode_jpeg(scripted_frame(Script::centre, 0)));
    const cv::Mat library = cv::imdecode(intact, cv::IMREAD_COLOR);
    std::vector<uchar> cut = intact;
    cut.resize(cut.size() * 19 / 20);
    JpegDecoder decoder;
    QCOMPARE(decoder.decode(cut.data(), cut.size()).outcome, JpegDecoder::Outcome::damaged);
    const cv::Rect bottom(0, 470, 640, 10);
    QCOMPARE(decoder.decode(cut.data(), cut.size(), bottom).outcome, JpegDecoder::Outcome::damaged);
    const JpegDecoder::Result field = decoder.decode(cut.data(), cut.size(), full_field_region);
    QCOMPARE(field.outcome, JpegDecoder::Outcome::decoded);
    const QString fault = check_part(field.frame, library, full_field_region);
    QVERIFY2(fault.isNull(), qPrintable(fault));
    // Cut within the field region, the field is damaged.
    cut.resize(intact.size() / 2);
    QCOMPARE(decoder.decode(cut.data(), cut.size(), full_field_region).outcome,
             JpegDecoder::Outcome::damaged);
}

// A frame may still wait in the GUI thread's queue when the next picture is decoded: it keeps
// its own pixels.
void JpegDecoderTest::every_frame_has_pixels_of_its_own() {
    const std::vector<uchar> first = bytes_of(encode_jpeg(scripted_frame(Script::centre, 0)));
    const std::vector<uchar> second = bytes_of(encode_jpeg(scripted_frame(Script::match, 90)));
    JpegDecoder decoder;
    const Frame kept = decoder.decode(first.data(), first.size()).frame;
    const Frame kept_copy = kept.clone();
    const Frame next = decoder.decode(second.data(), second.size()).frame;
    QVERIFY(!next.empty());
    QVERIFY(kept.data != next.data);
    QCOMPARE(cv::norm(kept, kept_copy, cv::NORM_INF), 0.0);
    QVERIFY(cv::norm(kept, next, cv::NORM_INF) > 0.0);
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
    const JpegDecoder::Result result = decoder.decode(data.data(), data.size());
    QCOMPARE(result.outcome, JpegDecoder::Outcome::undecodable);
    QVERIFY(result.frame.empty());
}

void JpegDecoderTest::the_size_is_read_before_anything_is_kept_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decoded");
    const auto picture = [](int width, int height, bool progressive) {
        const std::vector<uchar> jpeg =
            encode(busy_picture(cv::Size(width, height)), Encoding{TJSAMP_420, 90, progressive});
        return QByteArray(reinterpret_cast<const char *>(jpeg.data()), int(jpeg.size()));
    };
    // 4096 on a side at most, either way round.
    QTest::newRow("4096 wide") << picture(4096, 16, false) << true;
    QTest::newRow("4096 high") << picture(16, 4096, false) << true;
    QTest::newRow("4097 wide") << picture(4097, 16, false) << false;
    QTest::newRow("4097 high") << picture(16, 4097, false) << false;
    QTest::newRow("4097 high, progressive") << picture(16, 4097, true) << false;
    // A camera's picture whose header claims 8192 x 8192: 192 MB of frame, were it made.
    for (const bool progressive : {false, true}) {
        const std::vector<uchar> claimed = claiming_size(
            encode(busy_picture(cv::Size(640, 480)), Encoding{TJSAMP_420, 90, progressive}), 8192,
            8192);
        QTest::newRow(progressive ? "claiming 8192 x 8192, progressive" : "claiming 8192 x 8192")
            << QByteArray(reinterpret_cast<const char *>(claimed.data()), int(claimed.size()))
            << false;
    }
}

void JpegDecoderTest::the_size_is_read_before_anything_is_kept() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decoded);
    const std::vector<uchar> data = bytes_of(bytes);
    JpegDecoder decoder;
    JpegDecoder::Result result;
    const qint64 rise = test_support::peak_memory_rise(
        [&] { result = decoder.decode(data.data(), data.size(), full_field_region); });
    // The largest frame decoded here is a few hundred kilobytes.
    QVERIFY2(rise >= 0 && rise < 8 * 1024 * 1024, qPrintable(QString::number(rise)));
    QCOMPARE(result.outcome,
             decoded ? JpegDecoder::Outcome::decoded : JpegDecoder::Outcome::undecodable);
    QCOMPARE(result.frame.empty(), !decoded);
}

void JpegDecoderTest::a_cut_off_picture_still_decodes() {
    // As after a packet lost on the way: the top part of the field is there, the rest grey,
    // and the decoder says the picture is damaged.
    const cv::Mat picture = scripted_frame(Script::centre, 0);
    std::vector<uchar> jpeg = bytes_of(encode_jpeg(picture));
    jpeg.resize(jpeg.size() / 2);
    JpegDecoder decoder;
    const JpegDecoder::Result result = decoder.decode(jpeg.data(), jpeg.size());
    QCOMPARE(result.outcome, JpegDecoder::Outcome::damaged);
    QCOMPARE(result.frame.cols, 640);
    QCOMPARE(result.frame.rows, 480);
    const cv::Rect top(110, 10, 420, 40); // the field region's top rows
    QVERIFY(cv::norm(result.frame(top), picture(top), cv::NORM_L1) / (top.area() * 3.0) < 3.0);
}

void JpegDecoderTest::damaged_pictures_give_a_frame_or_none() {
    // Bytes overwritten in the header or anywhere, some pictures cut off as well, through one
    // decoder: each gives no picture or a frame, and the decoder goes on: a header that failed
    // does not spoil the next picture.
    const cv::Mat picture = busy_picture(cv::Size(640, 480));
    const std::vector<uchar> jpeg = encode(picture, Encoding{});
    cv::RNG rng(0xbad);
    JpegDecoder decoder;
    int frames = 0;
    int damaged_frames = 0;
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
        // Whole, and the field region alone, in turn.
        const cv::Rect wanted = n % 2 == 0 ? JpegDecoder::whole_picture : full_field_region;
        const JpegDecoder::Result result = decoder.decode(damaged.data(), damaged.size(), wanted);
        QCOMPARE(result.frame.empty(), result.outcome == JpegDecoder::Outcome::undecodable);
        if (result.frame.empty()) {
            continue;
        }
        ++frames;
        damaged_frames += result.outcome == JpegDecoder::Outcome::damaged ? 1 : 0;
        // Of the size its header claims, which the damage may have changed.
        QCOMPARE(result.frame.type(), CV_8UC3);
    }
    // Most damage within the scan still decodes, some of it with a warning.
    QVERIFY2(frames > 100, qPrintable(QString::number(frames)));
    QVERIFY2(damaged_frames > 0, qPrintable(QString::number(damaged_frames)));
    const JpegDecoder::Result intact = decoder.decode(jpeg.data(), jpeg.size());
    QCOMPARE(intact.outcome, JpegDecoder::Outcome::decoded);
    const QString fault = check_whole(intact.frame, cv::imdecode(jpeg, cv::IMREAD_COLOR));
    QVERIFY2(fault.isNull(), qPrintable(fault));
    const JpegDecoder::Result field = decoder.decode(jpeg.data(), jpeg.size(), full_field_region);
    const QString field_fault =
        check_part(field.frame, cv::imdecode(jpeg, cv::IMREAD_COLOR), full_field_region);
    QVERIFY2(field_fault.isNull(), qPrintable(field_fault));
}

QTEST_APPLESS_MAIN(JpegDecoderTest)
#include "test_jpeg_decoder.moc"
