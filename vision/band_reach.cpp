#include "vision/band_reach.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Room for the rounding of the blur, the conversion's fixed point and the band test's bounds,
// more than they need: a value this far beyond a condition's edge is still kept.
constexpr int slack = 8;

} // namespace

cv::Rect BandReach::find(const cv::Mat &rgb, int radius, const HsvBound &lower,
                         const HsvBound &upper) {
    const cv::Rect whole(0, 0, rgb.cols, rgb.rows);
    if (upper[0] > 30 || rgb.empty()) {
        return whole;
    }
    cv::split(rgb, channels_);
    const cv::Mat &red = channels_[0];
    const cv::Mat &green = channels_[1];
    const cv::Mat &blue = channels_[2];
    // Red at least the value bound less 4.
    cv::compare(red, cv::Scalar(lower[2] - 4 - slack), met_[0], cv::CMP_GE);
    // Green at most red plus 4 (the difference saturates at 0).
    cv::subtract(green, red, difference_);
    cv::compare(difference_, cv::Scalar(4 + slack), met_[1], cv::CMP_LE);
    // Blue at most share * (red + 4) + 4, the share 1 - saturation bound / 255; a bound beyond
    // 0..255 tests as the nearest end does. The bound on blue is rounded and held at 255,
    // where every blue meets it.
    const double share = 1.0 - (std::clamp(lower[1], 0, 255) - 0.5) / 255.0;
    red.convertTo(difference_, CV_8U, share, 4.5 * share + 4.5 + slack + 0.5);
    cv::compare(blue, difference_, met_[2], cv::CMP_LE);
    // A blurred pixel in the band has pixels meeting each condition within the blur's reach:
    // it lies where the rectangles around each condition's pixels, widened by the reach,
    // overlap.
    cv::Rect part = whole;
    for (const cv::Mat &met : met_) {
        const cv::Rect around = cv::boundingRect(met);
        if (around.empty()) {
            return cv::Rect();
        }
        part &= cv::Rect(around.x - radius, around.y - radius, around.width + 2 * radius,
                         around.height + 2 * radius);
    }
    return part;
}
