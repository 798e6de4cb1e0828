#pragma once

#include <opencv2/core.hpp>

#include <optional>

// The picture the simulated camera films: a printed field seen from above, with the ball.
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

} // namespace scene

// The field with the ball centred at `ball` (frame pixels, may lie partly or wholly
// outside the field), or without a ball. 640 x 480, 8-bit blue-green-red.
cv::Mat render_field(const std::optional<cv::Point> &ball);

} // namespace camera_sim
