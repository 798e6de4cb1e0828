#pragma once

#include <opencv2/core.hpp>

// Synthetic camera frames: a printed green field with white lines, in BGR like the camera's.
namespace field_frames {

// The ball's colour passes the default band (30..30, 150..255, 150..255); the field's and the
// lines' do not.
const cv::Scalar ball_bgr(0, 230, 230);
const cv::Scalar field_bgr(40, 140, 40);

cv::Mat field(const cv::Size &size = cv::Size(640, 480));

// Frame coordinates of a point given in field-region coordinates.
cv::Point in_frame(int region_x, int region_y);

// A filled disc in the ball's colour, centred at a point in field-region coordinates.
void draw_ball(cv::Mat &frame, int region_x, int region_y, int radius);

// Adds uniform noise of +-amplitude to every channel.
void add_noise(cv::Mat &frame, int amplitude, uint64_t seed);

} // namespace field_frames
