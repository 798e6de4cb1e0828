#pragma once

#include "common/match_state.h"
#include "vision/ball_detector.h"

#include <QPixmap>
#include <QSize>
#include <opencv2/core.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// What one camera frame gives the game page: the sighting for the referee and the picture to
// show.
struct FramePicture {
    BallSighting sighting;
    QPixmap picture;
};

// One camera frame from detection to display pixmap, in the GUI thread. The working images
// are kept and reused from frame to frame; the returned pixmap owns its pixels.
class FrameStep {
public:
    // Which of a frame's blobs is the ball, or none; without one, the largest blob is.
    using BallChooser = std::function<std::optional<std::size_t>(const std::vector<BallFix> &)>;

    // The display picture fits within this size, keeping the field region's proportions.
    static const QSize display_bounds;
    // In the mask view, what is not taken for the ball is shown grey at this share of its
    // brightness.
    static constexpr double off_ball_brightness = 0.4;

    // Finds the ball, draws its marks and makes the pixmap of `view`: the field region in
    // the colour view, a dim grey copy where the mask is 0 in the mask view, enlarged to fit
    // display_bounds by taking each display pixel's nearest source pixel. For the full field
    // region that is Qt's own fast scaling, pixel for pixel. Frames that are not 8-bit gray,
    // BGR or BGRA, and frames without a field region, give no sighting and a black picture
    // of the full region's display size. A frame whose field region is that of the frame
    // before, pixel for pixel, searched with the same band, is not searched again: its
    // sighting is the one before, marked as repeated, and no ball is chosen.
    FramePicture convert_cv_qt(const cv::Mat &frame, const HsvBound &lower, const HsvBound &upper,
                               CameraView view);

    void set_ball_chooser(BallChooser chooser) { choose_ball_ = std::move(chooser); }

    // The two stages of convert_cv_qt, for measuring them one by one.
    BallDetector &detector() { return detector_; }
    QPixmap display_pixmap(const BallDetector::Detection &detection, CameraView view);

private:
    bool repeats_last(const cv::Mat &region, const HsvBound &lower, const HsvBound &upper) const;

    BallDetector detector_;
    BallChooser choose_ball_;
    cv::Mat last_region_; // the field region of the last frame searched, as it came
    HsvBound last_lower_{};
    HsvBound last_upper_{};
    BallSighting last_sighting_;
    cv::Mat grey_;   // the mask view's dim grey copy
    cv::Mat masked_; // the mask view's picture
    cv::Mat bgra_;   // the picture shown, in the byte order of a 32-bit QImage
};

// The pixmap shown for a frame that holds no usable picture.
QPixmap blank_display_pixmap();
