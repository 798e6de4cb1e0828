#include "tools/camera_sim/match_script.h"

#include "tools/camera_sim/field_scene.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace camera_sim {
namespace {

// One stretch of the script: the ball absent, or moving in a straight line from `from` to
// `to` over `frames` frames (standing still when both are the same). In a hiding stretch the
// ball rests at the goal line and a robot drives over it, stays and leaves again.
struct Segment {
    int frames;
    bool ball;
    cv::Point from;
    cv::Point to;
    bool hiding = false;
};

// A hiding: the robot comes from beside the ball over four frames, stays, and goes back over
// four; the ball lies in view a while after.
constexpr int hide_approach = 4;
constexpr int hide_stay = 6;
constexpr int hide_after = 6;
constexpr int hide_frames = 2 * hide_approach + hide_stay + hide_after;
// How far beside the ball, towards the field, the robot starts and ends.
constexpr int hide_offset = 60;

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
// Balls that rest on the goal line, their centre a few pixels inside it, with part of them
// outside the field region.
const cv::Point left_rest{scene::field_left + 5, scene::centre_spot_y};
const cv::Point right_rest{scene::field_right - 6, scene::centre_spot_y};

// A push from `from` over the left or the right line, at `speed`: its last frame shows the ball
// wholly past it.
Segment push_out(const cv::Point &from, int speed, bool leftwards) {
    const int distance = leftwards ? from.x - left_gone.x : right_gone.x - from.x;
    const int frames = (distance + speed - 1) / speed + 1;
    return {frames, true, from, from + cv::Point(leftwards ? -speed * frames : speed * frames, 0)};
}

// A roll from `from` to `to` at `speed`, which divides the distance.
Segment roll(const cv::Point &from, const cv::Point &to, int speed) {
    return {std::abs(to.x - from.x) / speed, true, from, to};
}

// Away after a brisk goal well past the grace in which a vanished ball may still come back,
// at 50 frames a second too.
constexpr int brisk_absence = 30;

// About 1.5 s absent and 2 s on the spot at 25 frames per second before a slow goal; 1.2 s
// absent and 1 s on the spot before a brisk one.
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
    const auto kickoff = [&segments] {
        segments.push_back({brisk_absence, false, {}, {}});
        segments.push_back({25, true, centre_spot, centre_spot});
    };
    bool leftwards = true;
    for (const int speed : brisk_speeds) {
        kickoff();
        segments.push_back(push_out(centre_spot, speed, leftwards));
        leftwards = !leftwards;
    }
    // Then balls that are not goals: one a robot hides as it rests on the line, one that goes
    // out and straight back in, at either edge, each followed by a brisk goal from where it
    // lies.
    for (const cv::Point &rest : {left_rest, right_rest}) {
        kickoff();
        segments.push_back(roll(centre_spot, rest, rest.x < centre_spot.x ? 21 : 18));
        segments.push_back({hide_frames, true, rest, rest, true});
        const bool left = rest.x < centre_spot.x;
        segments.push_back(push_out(rest, left ? 25 : 29, left));
    }
    struct BackIn {
        cv::Point out;
        int out_speed;
        cv::Point back;
        int goal_speed;
    };
    for (const BackIn &bounce : {BackIn{{scene::field_left - 40, scene::centre_spot_y},
                                        17,
                                        {scene::field_left + 60, scene::centre_spot_y},
                                        33},
                                 BackIn{{scene::field_right + 43, scene::centre_spot_y},
                                        19,
                                        {scene::field_right - 57, scene::centre_spot_y},
                                        38}}) {
        kickoff();
        segments.push_back(roll(centre_spot, bounce.out, bounce.out_speed));
        segments.push_back(roll(bounce.out, bounce.back, 20));
        segments.push_back({10, true, bounce.back, bounce.back});
        segments.push_back(push_out(bounce.back, bounce.goal_speed, bounce.back.x < centre_spot.x));
    }
    return segments;
}

const std::vector<Segment> &match() {
    static const std::vector<Segment> segments = match_segments();
    return segments;
}

// The stretch a frame falls in, and the frame's step within it.
std::pair<const Segment *, long long> match_moment(long long frame_index) {
    long long step = frame_index % match_cycle_frames();
    for (const Segment &segment : match()) {
        if (step < segment.frames) {
            return {&segment, step};
        }
        step -= segment.frames;
    }
    return {nullptr, 0};
}

std::optional<cv::Point> position_in(const Segment &segment, long long step) {
    if (!segment.ball) {
        return std::nullopt;
    }
    const cv::Point travel = segment.to - segment.from;
    return segment.from + cv::Point(static_cast<int>(travel.x * step / segment.frames),
                                    static_cast<int>(travel.y * step / segment.frames));
}

std::optional<cv::Point> match_position(long long frame_index) {
    const auto [segment, step] = match_moment(frame_index);
    return segment ? position_in(*segment, step) : std::nullopt;
}

// How far beside the resting ball, towards the field, the hiding robot is at `step`.
double hider_offset(long long step) {
    if (step < hide_approach) {
        return hide_offset - (hide_offset - 2.0) * step / (hide_approach - 1);
    }
    step -= hide_approach;
    if (step < hide_stay) {
        return 2.0;
    }
    step -= hide_stay;
    if (step < hide_approach) {
        return 2.0 + (hide_offset - 2.0) * step / (hide_approach - 1);
    }
    return hide_offset;
}

// Parked where no ball goes: the robots that are not pushing or hiding.
cv::Point parking_place(int robot) {
    return {scene::field_left + 40 + 50 * robot, scene::field_bottom - 24};
}

// A robot driving to and fro along a touch line at two pixels a frame.
Robot touch_line_robot(int lane, long long frame_index) {
    const int from = scene::field_left + 90;
    const int length = scene::field_right - 90 - from;
    const long long along = (frame_index * 2 + lane * 97) % (2 * length);
    const bool back = along >= length;
    Robot robot;
    robot.centre = {from + static_cast<int>(back ? 2 * length - along : along),
                    lane % 2 == 0 ? scene::field_top + 34 : scene::field_bottom - 60};
    robot.heading_degrees = back ? 180.0 : 0.0;
    return robot;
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
    return 2 + static_cast<int>(brisk_speeds.size()) + 4;
}

std::vector<Robot> robot_positions(Script script, long long frame_index, int robots, bool sticker) {
    std::vector<Robot> placed;
    const auto [segment, step] = script == Script::match ? match_moment(frame_index)
                                                         : std::pair<const Segment *, long long>{};
    for (int n = 0; n < robots; ++n) {
        Robot robot;
        if (n >= 2) {
            robot = touch_line_robot(n - 2, frame_index);
        } else {
            robot.centre = parking_place(n);
            robot.heading_degrees = -90.0;
        }
        const std::optional<cv::Point> ball = segment ? position_in(*segment, step) : std::nullopt;
        if (n == 0 && ball && segment->from != segment->to) {
            // The pusher stays just behind the ball, touching it.
            const int direction = segment->to.x > segment->from.x ? 1 : -1;
            robot.centre =
                *ball - cv::Point(direction * (scene::ball_radius + scene::robot_side / 2 + 2), 0);
            robot.heading_degrees = direction > 0 ? 0.0 : 180.0;
        }
        if (n == 1 && ball && segment->hiding) {
            const int inward = ball->x < scene::centre_spot_x ? 1 : -1;
            robot.centre =
                *ball + cv::Point(static_cast<int>(std::lround(inward * hider_offset(step))), 0);
            robot.heading_degrees = inward > 0 ? 180.0 : 0.0;
        }
        placed.push_back(robot);
    }
    // The sticker rides on a robot that drives along a touch line, or on the pusher, never on
    // the robot that lies over the ball when it hides it.
    if (sticker && !placed.empty()) {
        placed[robots >= 3 ? robots - 1 : 0].sticker = true;
    }
    return placed;
}

Shot scripted_shot(Script script, long long frame_index, int robots, bool sticker) {
    Shot shot;
    shot.ball = ball_position(script, frame_index);
    const std::optional<cv::Point> before =
        frame_index > 0 ? ball_position(script, frame_index - 1) : std::nullopt;
    if (shot.ball && before) {
        shot.ball_travel = *shot.ball - *before;
    }
    shot.robots = robot_positions(script, frame_index, robots, sticker);
    return shot;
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
