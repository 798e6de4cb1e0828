#include "vision/frame_step.h"

namespace {

bool usable(const cv::Mat &frame) {
    const int channels = frame.channels();
    return !frame.empty() && frame.depth() == CV_8U &&
           (channels == 1 || channels == 3 || channels == 4) && !field_region(frame.size()).empty();
}

// The mask the picture is shown under: the mask view's, or none for the colour view.
const cv::Mat *shown_mask(const BallDetector::Detection &detection, const GameFlags &flags) {
    return flags.cam_flag == CameraView::mask ? &detection.img_mask : nullptr;
}

} // namespace

QPixmap blank_display_pixmap() {
    // The full region's display size, so the label keeps its picture's proportions.
    QPixmap blank(630, 480);
    blank.fill(Qt::black);
    return blank;
}

QPixmap FrameStep::run(const cv::Mat &frame, const HsvBound &lower, const HsvBound &upper,
                       const GameFlags &flags, const Referee &referee, Picture picture) {
    if (!usable(frame)) {
        last_frame_ = LastFrame::unusable;
        referee(BallSighting{});
        return blank_display_pixmap();
    }
    const BallDetector::Detection &detection = detector_.detect(frame, lower, upper);
    last_frame_ = LastFrame::detected;
    // Before the picture is chosen: a dialog the referee opens, or its pause after a goal,
    // comes before this frame is shown.
    referee(detection.fix.sighting);
    return picture_of(detection, flags, picture);
}

QPixmap FrameStep::last_picture(const GameFlags &flags) {
    switch (last_frame_) {
    case LastFrame::none:
        return QPixmap();
    case LastFrame::unusable:
        return blank_display_pixmap();
    default:
        // The detection's pictures stay as they are until the next frame.
        return picture_of(detector_.detection(), flags, Picture::display);
    }
}

bool FrameStep::last_fits(const QSize &room) {
    return last_frame_ == LastFrame::detected &&
           scaler_.fits(detector_.detection().video_color, room);
}

bool FrameStep::draw_last_into(const GameFlags &flags, const QSize &room, uchar *target,
                               qsizetype bytes_per_line) {
    if (last_frame_ != LastFrame::detected) {
        return false;
    }
    const BallDetector::Detection &detection = detector_.detection();
    return scaler_.draw_into(detection.video_color, shown_mask(detection, flags), room, target,
                             bytes_per_line);
}

QPixmap FrameStep::picture_of(const BallDetector::Detection &detection, const GameFlags &flags,
                              Picture picture) {
    if (picture == Picture::none) {
        return QPixmap();
    }
    const cv::Mat *mask = shown_mask(detection, flags);
    if (picture == Picture::small) {
        QPixmap small = scaler_.to_small_pixmap(detection.video_color, mask);
        if (!small.isNull()) {
            return small;
        }
    }
    return scaler_.to_pixmap(detection.video_color, mask);
}
