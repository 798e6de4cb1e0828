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
    // The display picture, or the small one the blur behind the dialogs works from
    // (DisplayScaler::to_small_pixmap), where the picture's size allows it, or none: the
    // display picture is then drawn later, by draw_last_into or last_picture.
    enum class Picture { display, small, none };

    // Finds the ball, draws its marks, hands the sighting to `referee` exactly once, then
    // builds the pixmap of the view that flags.cam_flag selects at that moment.
    // Frames that are not 8-bit gray, BGR or BGRA, and frames without a field region, give no
    // sighting and a black picture of the full display size.
    QPixmap run(const cv::Mat &frame, const HsvBound &lower, const HsvBound &upper,
                const GameFlags &flags, const Referee &referee, Picture picture = Picture::display);

    // The display picture of the last frame run, in the view flags.cam_flag selects now;
    // null before the first frame.
    QPixmap last_picture(const GameFlags &flags);
    // The same pixels written straight into 32-bit rows (DisplayScaler::draw_into); false,
    // writing nothing, when there is no such picture to write or it does not fit `room`.
    bool draw_last_into(const GameFlags &flags, const QSize &room, uchar *target,
                        qsizetype bytes_per_line);
    // Whether draw_last_into would write the last frame's picture into `room`.
    bool last_fits(const QSize &room);

    BallDetector &detector() { return detector_; }
    DisplayScaler &scaler() { return scaler_; }

private:
    QPixmap picture_of(const BallDetector::Detection &detection, const GameFlags &flags,
                       Picture picture);

    BallDetector detector_;
    DisplayScaler scaler_;
    enum class LastFrame { none, unusable, detected } last_frame_ = LastFrame::none;
};

// The pixmap shown for a frame that holds no usable picture.
QPixmap blank_display_pixmap();
