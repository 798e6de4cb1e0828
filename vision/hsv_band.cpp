#include "vision/hsv_band.h"

#include "vision/channel_planes.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

// Noise for the general case, then every grey, where saturation and hue have nothing to
// divide.
cv::Mat probe_colours() {
    constexpr int width = 64;
    cv::Mat probe(64 + 256 / width, width, CV_8UC3);
    cv::RNG rng(20240612);
    rng.fill(probe.rowRange(0, 64), cv::RNG::UNIFORM, 0, 256);
    for (int grey = 0; grey < 256; ++grey) {
        probe.at<cv::Vec3b>(64 + grey / width, grey % width) = cv::Vec3b::all(grey);
    }
    return probe;
}

bool agrees_with_library(const HsvScale &scale) {
    const cv::Mat probe = probe_colours();
    cv::Mat expected;
    cv::cvtColor(probe, expected, cv::COLOR_RGB2HSV);
    for (int y = 0; y < probe.rows; ++y) {
        for (int x = 0; x < probe.cols; ++x) {
            const cv::Vec3b rgb = probe.at<cv::Vec3b>(y, x);
            const cv::Vec3b hsv = expected.at<cv::Vec3b>(y, x);
            if (!(scale.hsv(rgb[0], rgb[1], rgb[2]) == Hsv{hsv[0], hsv[1], hsv[2]})) {
                return false;
            }
        }
    }
    return true;
}

const HsvScale &scale() {
    static const HsvScale table;
    return table;
}

uchar clamp_bound(int bound) {
    return cv::saturate_cast<uchar>(bound);
}

} // namespace

HsvScale::HsvScale() {
    saturation_divisor_[0] = 0;
    hue_divisor_[0] = 0;
    bool divided_exactly = true;
    for (int i = 1; i < 256; ++i) {
        saturation_divisor_[i] = cv::saturate_cast<int>((255 << 12) / static_cast<double>(i));
        hue_divisor_[i] = cv::saturate_cast<int>((180 << 12) / (6.0 * i));
        divided_exactly = divided_exactly &&
                          divided_entry(saturation_numerator, i) == saturation_divisor_[i] &&
                          divided_entry(hue_numerator, i) == hue_divisor_[i];
    }
    exact_ = divided_exactly && agrees_with_library(*this);
}

__attribute__((target_clones("avx2", "default"))) static void
band_row(const uchar *__restrict r_row, const uchar *__restrict g_row,
         const uchar *__restrict b_row, uchar *__restrict out, int width, const uchar *low_bound,
         const uchar *high_bound) {
    const int low[3] = {low_bound[0], low_bound[1], low_bound[2]};
    const int high[3] = {high_bound[0], high_bound[1], high_bound[2]};
    for (int x = 0; x < width; ++x) {
        const Hsv p = hsv_of(
            r_row[x], g_row[x], b_row[x],
            [](int v) { return divided_entry(saturation_numerator, v); },
            [](int diff) { return divided_entry(hue_numerator, diff); });
        const bool inside = (p.h >= low[0]) & (p.h <= high[0]) & (p.s >= low[1]) &
                            (p.s <= high[1]) & (p.v >= low[2]) & (p.v <= high[2]);
        out[x] = inside ? 255 : 0;
    }
}

HsvBand::HsvBand(const HsvBound &lower, const HsvBound &upper)
    : low_{clamp_bound(lower[0]), clamp_bound(lower[1]), clamp_bound(lower[2])},
      high_{clamp_bound(upper[0]), clamp_bound(upper[1]), clamp_bound(upper[2])} {}

void HsvBand::test_row(const uchar *r, const uchar *g, const uchar *b, uchar *out,
                       int width) const {
    band_row(r, g, b, out, width, low_, high_);
}

bool HsvBand::exact() {
    return scale().exact();
}

void hsv_band_mask(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper,
                   cv::Mat &img_mask) {
    CV_Assert(rgb.type() == CV_8UC3);
    if (!HsvBand::exact()) {
        cv::Mat hsv;
        cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV);
        cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                    cv::Scalar(upper[0], upper[1], upper[2]), img_mask);
        return;
    }
    img_mask.create(rgb.size(), CV_8UC1);
    const HsvBand band(lower, upper);
    const int width = rgb.cols;
    std::vector<uchar> planes(static_cast<size_t>(width) * 3);
    uchar *r = planes.data(), *g = r + width, *b = g + width;
    for (int y = 0; y < rgb.rows; ++y) {
        split_channels(rgb.ptr<uchar>(y), width, r, g, b);
        band.test_row(r, g, b, img_mask.ptr<uchar>(y), width);
    }
}
