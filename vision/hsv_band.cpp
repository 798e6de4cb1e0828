#include "vision/hsv_band.h"

namespace {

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
    img_mask.create(rgb.size(), CV_8UC1);
    const HsvScale &hsv_scale = scale();
    const uchar low[3] = {clamp_bound(lower[0]), clamp_bound(lower[1]), clamp_bound(lower[2])};
    const uchar high[3] = {clamp_bound(upper[0]), clamp_bound(upper[1]), clamp_bound(upper[2])};
    for (int y = 0; y < rgb.rows; ++y) {
        band_row(rgb.ptr<uchar>(y), img_mask.ptr<uchar>(y), rgb.cols,
                 hsv_scale.saturation_divisor(), hsv_scale.hue_divisor(), low, high);
    }
}
