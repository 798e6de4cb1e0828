#include "vision/hsv_band.h"

#include <opencv2/imgproc.hpp>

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
    for (int i = 1; i < 256; ++i) {
        saturation_divisor_[i] = cv::saturate_cast<int>((255 << 12) / static_cast<double>(i));
        hue_divisor_[i] = cv::saturate_cast<int>((180 << 12) / (6.0 * i));
    }
    exact_ = agrees_with_library(*this);
}

__attribute__((target_clones("avx2", "default"))) static void
band_row(const uchar *__restrict in, uchar *__restrict out, int width,
         const int *__restrict saturation_divisor, const int *__restrict hue_divisor,
         const uchar *low, const uchar *high) {
    for (int x = 0; x < width; ++x) {
        const Hsv p =
            hsv_of(in[3 * x], in[3 * x + 1], in[3 * x + 2], saturation_divisor, hue_divisor);
        const bool inside = (p.h >= low[0]) & (p.h <= high[0]) & (p.s >= low[1]) &
                            (p.s <= high[1]) & (p.v >= low[2]) & (p.v <= high[2]);
        out[x] = inside ? 255 : 0;
    }
}

void hsv_band_mask(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper,
                   cv::Mat &img_mask) {
    CV_Assert(rgb.type() == CV_8UC3);
    const HsvScale &hsv_scale = scale();
    if (!hsv_scale.exact()) {
        cv::Mat hsv;
        cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV);
        cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                    cv::Scalar(upper[0], upper[1], upper[2]), img_mask);
        return;
    }
    img_mask.create(rgb.size(), CV_8UC1);
    const uchar low[3] = {clamp_bound(lower[0]), clamp_bound(lower[1]), clamp_bound(lower[2])};
    const uchar high[3] = {clamp_bound(upper[0]), clamp_bound(upper[1]), clamp_bound(upper[2])};
    for (int y = 0; y < rgb.rows; ++y) {
        band_row(rgb.ptr<uchar>(y), img_mask.ptr<uchar>(y), rgb.cols,
                 hsv_scale.saturation_divisor(), hsv_scale.hue_divisor(), low, high);
    }
}
