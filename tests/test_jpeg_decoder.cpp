#include "camera/jpeg_decoder.h"
#include "tools/camera_sim/match_script.h"
#include "tools/camera_sim/scripted_frame.h"

#include <QtTest>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

using namespace camera_sim;

namespace {

std::vector<uchar> bytes_of(const QByteArray &data) {
    return std::vector<uchar>(data.begin(), data.end());
}

Frame decode(const std::vector<uchar> &bytes) {
    JpegDecoder decoder;
    return decoder.decode(bytes.data(), bytes.size());
}

} // namespace

class JpegDecoderTest : public QObject {
    Q_OBJECT
private slots:
    void same_pixels_as_the_library_decoder_data();
    void same_pixels_as_the_library_decoder();
    void what_is_no_picture_data();
    void what_is_no_picture();
    void a_cut_off_picture_still_decodes();
};

void JpegDecoderTest::same_pixels_as_the_library_decoder_data() {
    QTest::addColumn<int>("script");
    QTest::addColumn<int>("frame_index");
    QTest::addColumn<QSize>("size");
    QTest::newRow("field, no ball") << static_cast<int>(Script::empty) << 0 << QSize(640, 480);
    QTest::newRow("ball on the spot") << static_cast<int>(Script::centre) << 7 << QSize(640, 480);
    QTest::newRow("match, ball moving")
        << static_cast<int>(Script::match) << 120 << QSize(640, 480);
    QTest::newRow("1280 x 960") << static_cast<int>(Script::centre) << 3 << QSize(1280, 960);
    QTest::newRow("320 x 240") << static_cast<int>(Script::centre) << 3 << QSize(320, 240);
    QTest::newRow("odd size") << static_cast<int>(Script::match) << 60 << QSize(333, 201);
}

void JpegDecoderTest::same_pixels_as_the_library_decoder() {
    QFETCH(int, script);
    QFETCH(int, frame_index);
    QFETCH(QSize, size);
    cv::Mat picture = scripted_frame(static_cast<Script>(script), frame_index);
    if (picture.cols != size.width()) {
        cv::resize(picture, picture, cv::Size(size.width(), size.height()));
    }
    const std::vector<uchar> jpeg = bytes_of(encode_jpeg(picture));
    const Frame ours = decode(jpeg);
    const cv::Mat library = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    QCOMPARE(ours.type(), CV_8UC3);
    QCOMPARE(ours.cols, size.width());
    QCOMPARE(ours.rows, size.height());
    QCOMPARE(cv::norm(ours, library, cv::NORM_INF), 0.0);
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
    QVERIFY(decode(bytes_of(bytes)).empty());
}

void JpegDecoderTest::a_cut_off_picture_still_decodes() {
    // As after a packet lost on the way: the top half is there, the rest is grey.
    const cv::Mat picture = scripted_frame(Script::centre, 0);
    std::vector<uchar> jpeg = bytes_of(encode_jpeg(picture));
    jpeg.resize(jpeg.size() / 2);
    const Frame frame = decode(jpeg);
    QCOMPARE(frame.cols, 640);
    QCOMPARE(frame.rows, 480);
    const cv::Rect top(0, 0, 640, 40);
    QVERIFY(cv::norm(frame(top), picture(top), cv::NORM_L1) / (640.0 * 40 * 3) < 3.0);
}

QTEST_APPLESS_MAIN(JpegDecoderTest)
#include "test_jpeg_decoder.moc"
