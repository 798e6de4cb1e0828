#pragma once

#include "vision/ball_sighting.h"

#include <array>
#include <opencv2/core.hpp>

// Field region of a camera frame: rows 10..329 and columns 110..529, cut short where the
// frame is smaller.
cv::Rect field_region(const cv::Size &frame_size);

// Everything one frame's detection produces.
struct BallDetection {
    BallSighting sighting;
    cv::Mat video_color; // field region, RGB, with the overlays drawn in
    cv::Mat img_mask;    // 255 where the colour lies within the bounds, after the opening
};

// Finds the ball as the largest blob within [lower, upper] (OpenCV 8-bit HSV) and draws its
// outline and centroid into the colour picture. Never writes into `frame`.
BallDetection detect_ball(const cv::Mat &frame, const std::array<int, 3> &lower,
                          const std::array<int, 3> &upper);
