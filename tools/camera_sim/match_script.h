#pragma once

#include <opencv2/core/types.hpp>

#include <optional>
#include <string>

// What the simulated camera films, as a function of the frame index alone, so that a
// script plays the same at any frame rate and every connection sees the same match.
namespace camera_sim {

enum class Script {
    match,  // ball placed on the centre spot, pushed over the left edge, then the right, ...
    centre, // the ball lying still on the centre spot
    empty,  // the field without a ball
};

std::optional<Script> script_from_name(const std::string &name);

// Where the ball's centre is in frame pixels, or nothing when no ball is in the picture.
std::optional<cv::Point> ball_position(Script script, long long frame_index);

// One round of the match script: its frames, and its goals, which alternate between the left
// and the right edge starting on the left. It repeats without end.
long long match_cycle_frames();
int match_cycle_goals();

} // namespace camera_sim
