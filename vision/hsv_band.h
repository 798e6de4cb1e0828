#pragma once

#include <algorithm>
#include <array>
#include <opencv2/core.hpp>

// Hue, saturation, value in OpenCV's 8-bit HSV scale (hue in degrees halved).
using HsvBound = std::array<int, 3>;

// OpenCV's 8-bit RGB to HSV conversion of one pixel, in the library's own 12-bit fixed point,
// so that a colour test needs no HSV image.
class HsvScale {
public:
    HsvScale();

    cv::Vec3b hsv(int r, int g, int b) const {
        const int v = std::max(r, std::max(g, b));
        const int diff = v - std::min(r, std::min(g, b));
        const int s = (diff * saturation_divisor_[v] + round_half) >> shift;
        int hue_numerator;
        if (v == r) {
            hue_numerator = g - b;
        } else if (v == g) {
            hue_numerator = b - r + 2 * diff;
        } else {
            hue_numerator = r - g + 4 * diff;
        }
        int h = (hue_numerator * hue_divisor_[diff] + round_half) >> shift;
        if (h < 0) {
            h += 180;
        }
        return cv::Vec3b(static_cast<uchar>(h), static_cast<uchar>(s), static_cast<uchar>(v));
    }

private:
    static constexpr int shift = 12;
    static constexpr int round_half = 1 << (shift - 1);
    std::array<int, 256> saturation_divisor_;
    std::array<int, 256> hue_divisor_;
};

// img_mask = inRange(cvtColor(rgb, COLOR_RGB2HSV), lower, upper), without the HSV image.
// Bounds are inclusive and clamped to 0..255 as the library clamps them.
void hsv_band_mask(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper,
                   cv::Mat &img_mask);
