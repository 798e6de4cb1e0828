#pragma once

#include "common/match_state.h"
#include "vision/ball_detector.h"
#include "vision/display_scaler.h"

#include <QPixmap>
#include <opencv2/core.hpp>

#include <functional>

// One camera frame from detection to display pixmap. Frames come one at a time in the GUI
// thread, so the working images are kept here and reused; the returned pixmap owns its
// pixels and nothing of a frame is left referring to it once run() returns.
class FrameStep {
public:
    using Referee = std::function<void(const BallSighting &)>;

    // Finds the ball, draws its marks, hands the sighting to `referee` exactly once, then
    // builds the pixmap of the view that flags.cam_flag selects at that moment.
    // Frames that are not 8-bit gray, BGR or BGRA, and frames without a field region, give no
    // sighting and a black picture of the full display size.
    QPixmap run(const cv::Mat &frame, const HsvBound &lower, const HsvBound &upper,
                const GameFlags &flags, const Referee &referee);

    BallDetector &detector() { return detector_; }
    DisplayScaler &scaler() { return scaler_; }

private:
    BallDetector detector_;
    DisplayScaler scaler_;
};

// The pixmap shown for a frame that holds no usable picture.
QPixmap blank_display_pixmap();
