#include "tools/camera_sim/match_script.h"

#include "tools/camera_sim/field_scene.h"

#include <array>

namespace camera_sim {
namespace {

// One stretch of the script: the ball absent, or moving in a straight line from `from` to
// `to` over `frames` frames (standing still when both are the same).
struct Segment {
    int frames;
    bool ball;
    cv::Point from;
    cv::Point to;
};

// The last stretch before each goal line is covered at 1 pixel per frame: faster, the
// detector's opening can swallow the shrinking sliver before its centroid reaches the
// three-column goal zone on the left.
constexpr int slow_stretch = 40;
// Far enough past the goal line that no part of the ball is left inside the field region.
constexpr int past_the_line = 20;

const cv::Point centre_spot{scene::centre_spot_x, scene::centre_spot_y};
const cv::Point left_slow_start{scene::field_left + slow_stretch, scene::centre_spot_y};
const cv::Point left_gone{scene::field_left - past_the_line, scene::centre_spot_y};
const cv::Point right_slow_start{scene::field_right - slow_stretch, scene::centre_spot_y};
const cv::Point right_gone{scene::field_right + past_the_line, scene::centre_spot_y};

// About 1.5 s absent and 2 s on the spot at 25 frames per second; the push runs at about
// 3 pixels per frame.
const std::array<Segment, 8> match_segments{{
    {38, false, {}, {}},
    {50, true, centre_spot, centre_spot},
    {(centre_spot.x - left_slow_start.x) / 3, true, centre_spot, left_slow_start},
    {left_slow_start.x - left_gone.x, true, left_slow_start, left_gone},
    {38, false, {}, {}},
    {50, true, centre_spot, centre_spot},
    {(right_slow_start.x - centre_spot.x) / 3, true, centre_spot, right_slow_start},
    {right_gone.x - right_slow_start.x, true, right_slow_start, right_gone},
}};

std::optional<cv::Point> match_position(long long frame_index) {
    long long step = frame_index % match_cycle_frames();
    for (const Segment &segment : match_segments) {
        if (step < segment.frames) {
            if (!segment.ball) {
                return std::nullopt;
            }
            const cv::Point travel = segment.to - segment.from;
            return segment.from + cv::Point(static_cast<int>(travel.x * step / segment.frames),
                                            static_cast<int>(travel.y * step / segment.frames));
        }
        step -= segment.frames;
    }
    return std::nullopt;
}

} // namespace

std::optional<Script> script_from_name(const std::string &name) {
    if (name == "match") {
        return Script::match;
    }
    if (name == "centre") {
        return Script::centre;
    }
    if (name == "empty") {
        return Script::empty;
    }
    return std::nullopt;
}

long long match_cycle_frames() {
    long long frames = 0;
    for (const Segment &segment : match_segments) {
        frames += segment.frames;
    }
    return frames;
}

std::optional<cv::Point> ball_position(Script script, long long frame_index) {
    switch (script) {
    case Script::match:
        return match_position(frame_index);
    case Script::centre:
        return centre_spot;
    case Script::empty:
        break;
    }
    return std::nullopt;
}

} // namespace camera_sim
