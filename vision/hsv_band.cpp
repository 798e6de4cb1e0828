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
        saturation_divisor_[i] = cv::saturate_cast<int>((255 << shift) / static_cast<double>(i));
        hue_divisor_[i] = cv::saturate_cast<int>((180 << shift) / (6.0 * i));
    }
}

void hsv_band_mask(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper,
                   cv::Mat &img_mask) {
    CV_Assert(rgb.type() == CV_8UC3);
    img_mask.create(rgb.size(), CV_8UC1);
    const HsvScale &hsv_scale = scale();
    const cv::Vec3b low(clamp_bound(lower[0]), clamp_bound(lower[1]), clamp_bound(lower[2]));
    const cv::Vec3b high(clamp_bound(upper[0]), clamp_bound(upper[1]), clamp_bound(upper[2]));
    for (int y = 0; y < rgb.rows; ++y) {
        const uchar *in = rgb.ptr<uchar>(y);
        uchar *out = img_mask.ptr<uchar>(y);
        for (int x = 0; x < rgb.cols; ++x, in += 3) {
            const cv::Vec3b p = hsv_scale.hsv(in[0], in[1], in[2]);
            const bool inside = p[0] >= low[0] && p[0] <= high[0] && p[1] >= low[1] &&
                                p[1] <= high[1] && p[2] >= low[2] && p[2] <= high[2];
            out[x] = inside ? 255 : 0;
        }
    }
}
