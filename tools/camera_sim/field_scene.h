#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// The picture the simulated camera films: a printed field seen from above, with the ball and
// the robots, as a camera sees them.
namespace camera_sim {
namespace scene {

constexpr int frame_width = 640;
constexpr int frame_height = 480;

// The part of the picture the program referees on, inclusive frame columns and rows.
constexpr int field_left = 110;
constexpr int field_right = 529;
constexpr int field_top = 10;
constexpr int field_bottom = 329;

// The kick-off spot the program expects.
constexpr int centre_spot_x = 325;
constexpr int centre_spot_y = 170;

constexpr int ball_radius = 14;
// Ball colour at its lit centre, blue-green-red; towards the rim it darkens a little
// without changing hue or saturation.
const cv::Scalar ball_colour{0, 216, 255};

// A robot seen from above: a square body, higher than the ball, so that it hides whatever
// part of the ball lies under it.
constexpr int robot_side = 36;
// A sticker a shade more orange than the ball and a little less saturated, the kind of
// yellow-ish label a robot carries; the ball's colour band takes it in.
const cv::Scalar sticker_colour{20, 180, 245};

} // namespace scene

struct Robot {
    cv::Point centre; // frame pixels
    double heading_degrees = 0.0;
    bool sticker = false;
};

// What is in front of the camera in one frame.
struct Shot {
    std::optional<cv::Point> ball; // centre in frame pixels, may lie outside the field
    cv::Point ball_travel;         // since the frame before, for the smear of the exposure
    std::vector<Robot> robots;     // drawn over the ball, in order
};

// How the camera films: what a cheap camera adds to the scene.
struct CameraLook {
    int sticker_side = 0; // pixels; robots marked with a sticker carry one this big
    bool noise = false;   // sensor noise, new in every frame
    bool blur = false;    // the ball smeared over the exposure, along its travel
    // Light brighter on the right than on the left, a shadow band across the field and the
    // ball shaded as a sphere lit from above on the left, with a highlight.
    bool lighting_gradient = false;
};

// The field with the ball centred at `ball` (frame pixels, may lie partly or wholly
// outside the field), or without a ball. 640 x 480, 8-bit blue-green-red.
cv::Mat render_field(const std::optional<cv::Point> &ball);
// The shot as the camera films it; `frame_index` draws the frame's own noise.
cv::Mat render_field(const Shot &shot, const CameraLook &look, std::uint64_t frame_index);

} // namespace camera_sim
