#pragma once

#include <opencv2/core.hpp>

#include <array>

// Hue, saturation, value in OpenCV's 8-bit HSV scale (hue in degrees halved).
using HsvBound = std::array<int, 3>;

// Where the blur of a picture may hold a colour of the ball's band, told from the picture
// itself before it is blurred, so that the blur, the conversion to HSV and the band test can
// leave out the rest. Library calls throughout.
//
// The blur makes each value the rounded mean of a channel over the pixels at most `radius`
// rows and columns away, with weights that are never negative. A linear combination of the
// blurred channels is then at most the largest the same combination takes on those pixels,
// give or take the rounding. Every colour of a band whose hue ends at 30 or below (reds to
// yellows) has green at most red plus 4, red at least the value bound less 4, and blue at
// most red times one less the saturation bound's share; where no pixel around meets one of
// these, with room for the rounding, no blurred pixel can be in the band.
class BandReach {
public:
    // The part of `rgb` (8-bit RGB) outside which no pixel of its blur of this radius is in
    // the band; all of it for a band whose hue goes above 30.
    cv::Rect find(const cv::Mat &rgb, int radius, const HsvBound &lower, const HsvBound &upper);

private:
    cv::Mat channels_[3];
    cv::Mat met_[3];     // per condition: 255 where a pixel meets it
    cv::Mat difference_; // a channel's difference or bound, per pixel
};
