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

// Frames one left goal and one right goal take in the match script, together.
long long match_cycle_frames();

} // namespace camera_sim
