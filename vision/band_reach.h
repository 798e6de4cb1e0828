#pragma once

#include "vision/hsv_band.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

// Where the blur of a picture can hold a colour of the ball's band, told from the picture
// itself before it is blurred, so that the blur and the band test can leave out the rest.
//
// The blur makes each value the rounded mean of a channel over the pixels at most `radius`
// rows and columns away, weighted by weights that are never negative. A linear combination
// of the blurred channels is then at most the largest the same combination takes on those
// pixels, plus the rounding. Every colour of a band whose hue ends at 30 or below (reds to
// yellows) meets three such conditions, derived in band_reach.cpp; where no pixel around
// meets one of them, no blurred pixel can be in the band.
class BandReach {
public:
    // Finds the reach in rgb, an 8-bit RGB picture, for a blur of this radius (at most
    // tile_width) and the band. For a band whose hue goes above 30, and in a picture wider
    // than 1024 columns, every pixel is in reach.
    void find(const cv::Mat &rgb, int radius, const HsvBound &lower, const HsvBound &upper);

    // Per row of the picture: 1 where the row may hold a blurred pixel of the band, else 0.
    const std::vector<uchar> &rows() const { return rows_; }
    // The columns outside which no row may hold one; empty when no row may.
    cv::Range columns() const { return columns_; }

    // Columns are judged in tiles of this many.
    static constexpr int tile_width = 16;

    // The conditions a pixel of this colour meets, one bit each, as find() notes them: a colour
    // of the band meets all three (all_conditions).
    static uchar conditions_met(const cv::Vec3b &rgb, const HsvBound &lower);
    static constexpr uchar all_conditions = 7;

private:
    std::vector<uchar> planes_;     // one row split into its three channels
    std::vector<uchar> conditions_; // per pixel of a row: the conditions it meets, one bit each
    // Per row and condition, a bit per tile: met in the tile or in one beside it.
    std::vector<uint64_t> tiles_met_;
    std::vector<uchar> rows_;
    cv::Range columns_;
};
