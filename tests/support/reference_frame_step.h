#pragma once

#include "vision/ball_sighting.h"

#include <QImage>
#include <QPixmap>
#include <array>
#include <opencv2/core.hpp>

// The frame step as the plain library calls: a clone of the region, BGR to RGB, an 11 x 11
// Gaussian blur, RGB to HSV, inRange, erode and dilate twice, the contour search and its
// maths, the two circles, the mask view's dim grey copy with the ball's pixels over it, the RGB888
// wrap, QImage::scaled and QPixmap::fromImage. The optimised step must give exactly this.
struct ReferenceFrame {
    BallSighting sighting;
    cv::Mat video_color; // with the overlays
    cv::Mat img_mask;
    QPixmap pixmap;
};

// The contour search, its maths and the two circles drawn into `video_color`.
BallSighting reference_mark_ball(const cv::Mat &img_mask, cv::Mat &video_color);

// The mask view's picture: a grey copy at 0.4 of its brightness, the picture itself where the
// mask is set.
cv::Mat reference_mask_view(const cv::Mat &video_color, const cv::Mat &img_mask);

// frame: 8-bit BGR with a field region of at least 3 x 3 pixels.
ReferenceFrame reference_frame_step(const cv::Mat &frame, const std::array<int, 3> &lower,
                                    const std::array<int, 3> &upper, bool mask_view);
