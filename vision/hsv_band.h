#pragma once

#include <algorithm>
#include <array>
#include <opencv2/core.hpp>

// Hue, saturation, value in OpenCV's 8-bit HSV scale (hue in degrees halved).
using HsvBound = std::array<int, 3>;

struct Hsv {
    int h, s, v;
    bool operator==(const Hsv &o) const { return h == o.h && s == o.s && v == o.v; }
};

// OpenCV's 8-bit RGB to HSV conversion of one pixel, in the library's own 12-bit fixed point
// with its two tables of reciprocals, so that a colour test needs no HSV image. Written
// without branches for the vectoriser.
inline Hsv hsv_of(int r, int g, int b, const int *saturation_divisor, const int *hue_divisor) {
    constexpr int shift = 12;
    constexpr int round_half = 1 << (shift - 1);
    const int v = std::max(r, std::max(g, b));
    const int diff = v - std::min(r, std::min(g, b));
    const int s = (diff * saturation_divisor[v] + round_half) >> shift;
    const int numerator = v == r ? g - b : v == g ? b - r + 2 * diff : r - g + 4 * diff;
    int h = (numerator * hue_divisor[diff] + round_half) >> shift;
    h += h < 0 ? 180 : 0;
    return Hsv{h, s, v};
}

class HsvScale {
public:
    HsvScale();

    Hsv hsv(int r, int g, int b) const {
        return hsv_of(r, g, b, saturation_divisor_.data(), hue_divisor_.data());
    }
    const int *saturation_divisor() const { return saturation_divisor_.data(); }
    const int *hue_divisor() const { return hue_divisor_.data(); }

    // False when the library's conversion could not be reproduced at construction;
    // hsv_band_mask then converts and compares with the library's own calls.
    bool exact() const { return exact_; }

private:
    bool exact_ = false;
    std::array<int, 256> saturation_divisor_;
    std::array<int, 256> hue_divisor_;
};

// img_mask = inRange(cvtColor(rgb, COLOR_RGB2HSV), lower, upper), without the HSV image.
// Bounds are inclusive and clamped to 0..255 as the library clamps them.
void hsv_band_mask(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper,
                   cv::Mat &img_mask);
