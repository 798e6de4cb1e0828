#include "vision/frame_step.h"

namespace {

bool usable(const cv::Mat &frame) {
    const int channels = frame.channels();
    return !frame.empty() && frame.depth() == CV_8U &&
           (channels == 1 || channels == 3 || channels == 4) && !field_region(frame.size()).empty();
}

} // namespace

QPixmap blank_display_pixmap() {
    // The full region's display size, so the label keeps its picture's proportions.
    QPixmap blank(630, 480);
    blank.fill(Qt::black);
    return blank;
}

QPixmap FrameStep::run(const cv::Mat &frame, const HsvBound &lower, const HsvBound &upper,
                       const GameFlags &flags, const Referee &referee) {
    if (!usable(frame)) {
        referee(BallSighting{});
        return blank_display_pixmap();
    }
    const BallDetector::Detection &detection = detector_.detect(frame, lower, upper);
    // Before the picture is chosen: a dialog the referee opens, or its pause after a goal,
    // comes before this frame is shown.
    referee(detection.fix.sighting);
    const bool mask_view = flags.cam_flag == CameraView::mask;
    return scaler_.to_pixmap(detection.video_color, mask_view ? &detection.img_mask : nullptr);
}
