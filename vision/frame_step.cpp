#include "vision/frame_step.h"

#include <QImage>
#include <opencv2/imgproc.hpp>

#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit QImage pixels are blue, green, red, alpha");

namespace {

bool usable(const cv::Mat &frame) {
    const int channels = frame.channels();
    return !frame.empty() && frame.depth() == CV_8U &&
           (channels == 1 || channels == 3 || channels == 4) && !field_region(frame.size()).empty();
}

// `from` enlarged into `into` by taking each pixel's nearest source pixel, as cv::resize with
// INTER_NEAREST does. Enlarged one and a half times, as the full field region is, source row
// 2k is display rows 3k and 3k + 1 and source row 2k + 1 display row 3k + 2: the rows are
// enlarged across once, into rows 3k and 3k + 2, and rows 3k copied to rows 3k + 1, which
// spares the library a third of its work.
void enlarge(const cv::Mat &from, cv::Mat &into) {
    if (into.rows * 2 != from.rows * 3) {
        cv::resize(from, into, into.size(), 0, 0, cv::INTER_NEAREST);
        return;
    }
    const int pairs = from.rows / 2;
    const auto every_third_row = [&into, pairs](int first) {
        return cv::Mat(pairs, into.cols, into.type(), into.ptr(first), into.step * 3);
    };
    for (const int odd : {0, 1}) {
        const cv::Mat source(pairs, from.cols, from.type(), const_cast<uchar *>(from.ptr(odd)),
                             from.step * 2);
        cv::Mat target = every_third_row(2 * odd);
        cv::resize(source, target, target.size(), 0, 0, cv::INTER_NEAREST);
    }
    cv::Mat copies = every_third_row(1);
    every_third_row(0).copyTo(copies);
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
        last_region_.release();
        return FramePicture{BallSighting{}, blank_display_pixmap()};
    }
    const cv::Mat region = frame(field_region(frame.size()));
    if (repeats_last(region, lower, upper)) {
        // The picture and its marks are those of the frame before.
        BallSighting again = last_sighting_;
        again.repeated = true;
        return FramePicture{again, display_pixmap(detector_.detection(), view)};
    }
    region.copyTo(last_region_);
    last_lower_ = lower;
    last_upper_ = upper;
    const BallDetector::Detection &detection = detector_.find_blobs(frame, lower, upper);
    const std::optional<std::size_t> ball =
        choose_ball_ ? choose_ball_(detection.blobs) : largest_blob(detection.blobs);
    detector_.mark_blob(ball);
    last_sighting_ = ball ? detection.blobs[*ball].sighting : BallSighting{};
    return FramePicture{last_sighting_, display_pixmap(detection, view)};
}

bool FrameStep::repeats_last(const cv::Mat &region, const HsvBound &lower,
                             const HsvBound &upper) const {
    if (last_region_.empty() || region.size() != last_region_.size() ||
        region.type() != last_region_.type() || lower != last_lower_ || upper != last_upper_) {
        return false;
    }
    const std::size_t row_bytes = region.cols * region.elemSize();
    for (int y = 0; y < region.rows; ++y) {
        if (std::memcmp(region.ptr(y), last_region_.ptr(y), row_bytes) != 0) {
            return false;
        }
    }
    return true;
}

QPixmap FrameStep::display_pixmap(const BallDetector::Detection &detection, CameraView view) {
    const cv::Mat *shown = &detection.video_color;
    if (view == CameraView::mask) {
        // Off the ball a dim grey copy of the picture, so that the ball can be found and
        // clicked while the band misses it; on it the picture's own colours.
        cv::cvtColor(*shown, grey_, cv::COLOR_RGB2GRAY);
        grey_.convertTo(grey_, -1, off_ball_brightness);
        cv::cvtColor(grey_, masked_, cv::COLOR_GRAY2RGB);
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
    enlarge(bgra_, into);
    return QPixmap::fromImage(std::move(image));
}
