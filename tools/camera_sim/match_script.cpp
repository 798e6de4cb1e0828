#include "tools/camera_sim/match_script.h"

#include "tools/camera_sim/field_scene.h"

#include <array>
#include <vector>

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

// The first two goals of the script come in slowly: pushed at about 3 pixels per frame and
// over the line at 1 pixel per frame, so that the last sighting lies in the goal zone.
constexpr int slow_stretch = 40;
// Far enough past the goal line that no part of the ball is left inside the field region.
constexpr int past_the_line = 20;
// Then brisk goals, edges alternating, straight from the spot at a robot's pushing speed. At
// 33 and 38 pixels a frame the last sighting lies outside the goal zone.
constexpr std::array<int, 6> brisk_speeds{16, 20, 33, 29, 25, 38}; // pixels per frame

const cv::Point centre_spot{scene::centre_spot_x, scene::centre_spot_y};
const cv::Point left_slow_start{scene::field_left + slow_stretch, scene::centre_spot_y};
const cv::Point left_gone{scene::field_left - past_the_line, scene::centre_spot_y};
const cv::Point right_slow_start{scene::field_right - slow_stretch, scene::centre_spot_y};
const cv::Point right_gone{scene::field_right + past_the_line, scene::centre_spot_y};

// About 1.5 s absent and 2 s on the spot at 25 frames per second before a slow goal; half
// that before a brisk one.
std::vector<Segment> match_segments() {
    std::vector<Segment> segments{
        {38, false, {}, {}},
        {50, true, centre_spot, centre_spot},
        {(centre_spot.x - left_slow_start.x) / 3, true, centre_spot, left_slow_start},
        {left_slow_start.x - left_gone.x, true, left_slow_start, left_gone},
        {38, false, {}, {}},
        {50, true, centre_spot, centre_spot},
        {(right_slow_start.x - centre_spot.x) / 3, true, centre_spot, right_slow_start},
        {right_gone.x - right_slow_start.x, true, right_slow_start, right_gone},
    };
    bool leftwards = true;
    for (const int speed : brisk_speeds) {
        const int distance = leftwards ? centre_spot.x - left_gone.x : right_gone.x - centre_spot.x;
        // The last frame of the push shows the ball wholly past the line.
        const int frames = (distance + speed - 1) / speed + 1;
        const cv::Point end =
            centre_spot + cv::Point(leftwards ? -speed * frames : speed * frames, 0);
        segments.push_back({19, false, {}, {}});
        segments.push_back({25, true, centre_spot, centre_spot});
        segments.push_back({frames, true, centre_spot, end});
        leftwards = !leftwards;
    }
    return segments;
}

const std::vector<Segment> &match() {
    static const std::vector<Segment> segments = match_segments();
    return segments;
}

std::optional<cv::Point> match_position(long long frame_index) {
    long long step = frame_index % match_cycle_frames();
    for (const Segment &segment : match()) {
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
    for (const Segment &segment : match()) {
        frames += segment.frames;
    }
    return frames;
}

int match_cycle_goals() {
    return 2 + static_cast<int>(brisk_speeds.size());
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
