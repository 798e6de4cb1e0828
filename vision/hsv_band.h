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
// with its two tables of reciprocals, so that a colour test needs no HSV image. The entries
// come from saturation_divisor(v) and hue_divisor(diff). Written without branches for the
// vectoriser.
template <typename SaturationDivisor, typename HueDivisor>
inline Hsv hsv_of(int r, int g, int b, SaturationDivisor saturation_divisor,
                  HueDivisor hue_divisor) {
    constexpr int shift = 12;
    constexpr int round_half = 1 << (shift - 1);
    const int v = std::max(r, std::max(g, b));
    const int diff = v - std::min(r, std::min(g, b));
    const int s = (diff * saturation_divisor(v) + round_half) >> shift;
    const int numerator = v == r ? g - b : v == g ? b - r + 2 * diff : r - g + 4 * diff;
    int h = (numerator * hue_divisor(diff) + round_half) >> shift;
    h += h < 0 ? 180 : 0;
    return Hsv{h, s, v};
}

// The entries of the library's two tables divided out instead of looked up: a vectorised
// loop then needs no lookups, which the vectoriser can only make one lane at a time.
// round(numerator / index) in single precision; HsvScale checks every entry against its
// tables. Index 0 holds 0 in the tables and here what index 1 gives: it is only ever
// multiplied by a difference of 0 (a black pixel has no saturation, a grey one no hue
// numerator).
constexpr float saturation_numerator = 255 << 12;
constexpr float hue_numerator = (180 << 12) / 6;
inline int divided_entry(float numerator, int index) {
    return static_cast<int>(numerator / static_cast<float>(std::max(index, 1)) + 0.5f);
}

class HsvScale {
public:
    HsvScale();

    Hsv hsv(int r, int g, int b) const {
        return hsv_of(
            r, g, b, [this](int v) { return saturation_divisor_[v]; },
            [this](int diff) { return hue_divisor_[diff]; });
    }

    // False when the library's conversion could not be reproduced at construction, or the
    // divided entries differ from the tables; the band test then converts and compares with
    // the library's own calls.
    bool exact() const { return exact_; }

private:
    bool exact_ = false;
    std::array<int, 256> saturation_divisor_;
    std::array<int, 256> hue_divisor_;
};

// The HSV band of the sliders as a test of single pixels, for rows in separate channel planes.
class HsvBand {
public:
    // Bounds are inclusive and clamped to 0..255 as the library clamps them.
    HsvBand(const HsvBound &lower, const HsvBound &upper);

    // out[x] = 255 where the pixel (r[x], g[x], b[x]) lies in the band, else 0. A cheap first
    // look rules out most of a field's pixels; the exact test runs where it cannot. Returns the
    // columns from the first to the last the exact test looked at (empty when none): every
    // pixel set lies within them.
    cv::Range test_row(const uchar *r, const uchar *g, const uchar *b, uchar *out, int width) const;

    // Whether test_row gives the library's answer for every colour in this build.
    static bool exact();

private:
    uchar low_[3];
    uchar high_[3];
};

// img_mask = inRange(cvtColor(rgb, COLOR_RGB2HSV), lower, upper), without the HSV image.
// Bounds are inclusive and clamped to 0..255 as the library clamps them.
void hsv_band_mask(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper,
                   cv::Mat &img_mask);
