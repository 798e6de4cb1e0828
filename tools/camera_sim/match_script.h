#pragma once

#include "tools/camera_sim/field_scene.h"

#include <opencv2/core/types.hpp>

#include <optional>
#include <string>
#include <vector>

// What the simulated camera films, as a function of the frame index alone, so that a
// script plays the same at any frame rate and every connection sees the same match.
namespace camera_sim {

enum class Script {
    // Ball placed on the centre spot, pushed over the left edge, then the right, ...; then
    // balls a robot hides on the goal line and balls that go out and straight back in, each
    // before a goal at the same edge.
    match,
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

// The first `robots` robots of the script: one that pushes the ball, one that hides it on
// the goal line, and the rest driving along the touch lines. With `sticker`, one of them
// carries a sticker: the last one that drives along a touch line, or else the pusher.
std::vector<Robot> robot_positions(Script script, long long frame_index, int robots, bool sticker);
// Frame `frame_index` of the script as the camera has it in front of it.
Shot scripted_shot(Script script, long long frame_index, int robots, bool sticker);

} // namespace camera_sim
