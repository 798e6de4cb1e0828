#pragma once

#include "common/match_state.h"
#include "tests/support/recording_console.h"
#include "vision/ball_follower.h"
#include "vision/frame_step.h"

#include <opencv2/core.hpp>

#include <cstdint>

// The game page's way with each camera frame, stood in for: the frame step with the ball
// chosen by the follower, then the referee at the frame's time, with the match running and
// the console recorded. Frames come at a camera's 25 a second however fast they are stepped.
class RefereedFrames {
public:
    static constexpr std::int64_t frame_ms = 40;

    explicit RefereedFrames(const HsvBound &lower_yellow = {17, 150, 150});

    // The next frame, a frame's time after the last.
    void frame(const cv::Mat &frame);
    // A frame's time passes with no frame, as for one that arrived damaged or was replaced by a
    // newer one while the page was busy: the next frame follows a gap.
    void frame_lost() {
        time_ms_ += frame_ms;
        ++frames_missed_;
    }

    GameFlags flags;
    BallMatchFields fields;
    RecordingConsole console;
    FrameStep step;
    BallFollower follower;

private:
    std::int64_t time_ms_ = 0;
    long long frames_missed_ = 0;
};
