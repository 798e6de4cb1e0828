#pragma once

#include "vision/ball_detector.h"

#include <opencv2/core.hpp>

// Where a click on the live picture leaves the ball's colour band.
enum class PickOutcome {
    picked,    // `lower` holds the new lower bound
    not_ball,  // the clicked pixel is not ball-coloured: grass, a line, a robot
    too_small, // a speck of ball colour, smaller than anything the detection keeps
    too_large, // ball-coloured, but bigger than any ball the camera can see
    outside,   // the click is not on the field region
};

struct ColourPick {
    PickOutcome outcome = PickOutcome::outside;
    HsvBound lower{};
    int patch_pixels = 0; // the ball-coloured patch grown from the click
};

// The lower bound of the ball's colour band taken from the ball-coloured patch around a click.
// `frame` is a camera frame as the detection reads it; `click` is in field-region coordinates.
//
// The frame is blurred and converted exactly as the detection does it, so the patch's colours
// are those the detection compares. From the clicked pixel a flood fill takes its neighbours
// whose hue lies within a few steps of the clicked one (shading and highlights change
// brightness and depth of colour much more than hue) and whose saturation and value are above
// those of grey lines and dark robots, within a square window as large as the largest ball
// the camera can show. Each lower value is then a low percentile of the patch's values less a
// margin, so that the ball's darker rim and a little more shade still count, clamped to the
// sliders' ranges (hue up to the upper bound's hue). The upper bound is left as it is.
ColourPick pick_ball_colour(const cv::Mat &frame, const cv::Point &click, const HsvBound &upper);

namespace colour_pick {
constexpr int largest_ball_radius = 40; // field-region pixels
constexpr int smallest_patch = 25;      // a 5 x 5 square: less the opening removes anyway
constexpr int hue_reach = 6;            // hue steps from the clicked pixel
constexpr int lowest_saturation = 80;   // below: white lines, grey floor, glare
constexpr int lowest_value = 50;        // below: black robots and deep shadow
constexpr double low_percentile = 0.05;
constexpr int hue_margin = 2;
constexpr int saturation_margin = 25;
constexpr int value_margin = 25;
} // namespace colour_pick
