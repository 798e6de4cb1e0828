#include "vision/frame_step.h"

#include <QImage>
#include <opencv2/imgproc.hpp>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit QImage pixels are blue, green, red, alpha");

namespace {

bool usable(const cv::Mat &frame) {
    const int channels = frame.channels();
    return !frame.empty() && frame.depth() == CV_8U &&
           (channels == 1 || channels == 3 || channels == 4) && !field_region(frame.size()).empty();
}

} // namespace

const QSize FrameStep::display_bounds(640, 480);

QPixmap blank_display_pixmap() {
    // The full region's display size, so the label keeps its picture's proportions.
    QPixmap blank(630, 480);
    blank.fill(Qt::black);
    return blank;
}

FramePicture FrameStep::convert_cv_qt(const cv::Mat &frame, const HsvBound &lower,
                                      const HsvBound &upper, CameraView view) {
    if (!usable(frame)) {
        return FramePicture{BallSighting{}, blank_display_pixmap()};
    }
    const BallDetector::Detection &detection = detector_.detect(frame, lower, upper);
    return FramePicture{detection.fix.sighting, display_pixmap(detection, view)};
}

QPixmap FrameStep::display_pixmap(const BallDetector::Detection &detection, CameraView view) {
    const cv::Mat *shown = &detection.video_color;
    if (view == CameraView::mask) {
        masked_.create(shown->size(), shown->type());
        masked_.setTo(cv::Scalar::all(0));
        shown->copyTo(masked_, detection.img_mask);
        shown = &masked_;
    }
    // Blue, green, red and an opaque alpha: a 32-bit RGB QImage's pixels in memory, so that
    // the pixmap adopts the image as it is.
    cv::cvtColor(*shown, bgra_, cv::COLOR_RGB2BGRA);
    const QSize size = QSize(shown->cols, shown->rows).scaled(display_bounds, Qt::KeepAspectRatio);
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    cv::Mat into(image.height(), image.width(), CV_8UC4, image.bits(),
                 static_cast<size_t>(image.bytesPerLine()));
    cv::resize(bgra_, into, into.size(), 0, 0, cv::INTER_NEAREST);
    return QPixmap::fromImage(std::move(image));
}
