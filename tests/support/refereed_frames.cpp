/*
 * Runs each camera frame through the ball search and then the referee on a simulated clock, so
 * results depend on the frames given, not on the test's speed.
 */
#include "tests/support/refereed_frames.h"

#include "vision/referee.h"

RefereedFrames::RefereedFrames(const HsvBound &lower_yellow) {
    flags.cam_calibration_flag = MatchPhase::running;
    fields.lower_yellow = lower_yellow;
    step.set_ball_chooser([this](const std::vector<BallFix> &blobs) {
        return follower.choose(blobs, fields.referee_state() == RefereeState::in_play);
    });
}

void RefereedFrames::frame(const cv::Mat &frame) {
    time_ms_ += frame_ms;
    // The count reaches both the follower and the sighting before it is cleared.
    follower.frames_missed(frames_missed_);
    FramePicture shown =
        step.convert_cv_qt(frame, fields.lower_yellow, fields.upper_yellow, flags.cam_flag);
    shown.sighting.frames_missed_before = frames_missed_;
    frames_missed_ = 0;
    referee::step(fields, flags, shown.sighting, time_ms_, console);
}
