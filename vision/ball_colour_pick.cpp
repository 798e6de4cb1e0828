#include "vision/ball_colour_pick.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

using namespace colour_pick;

// The part `window` of the field region as the detection compares it: blurred, in OpenCV's
// 8-bit HSV. The blur of a part reads the region's pixels around it, and the region's own
// border at its edges, so each pixel is the one the detection's blur of the whole region gives.
cv::Mat region_hsv(const cv::Mat &frame, const cv::Rect &window) {
    BallDetector detector;
    detector.copy_region(frame);
    cv::Mat blurred;
    cv::Mat hsv;
    cv::GaussianBlur(detector.detection().video_color(window), blurred, cv::Size(11, 11), 0, 0);
    cv::cvtColor(blurred, hsv, cv::COLOR_RGB2HSV);
    return hsv;
}

bool ball_coloured(const cv::Vec3b &hsv, int upper_hue) {
    return hsv[0] <= upper_hue && hsv[1] >= lowest_saturation && hsv[2] >= lowest_value;
}

// The value below which the lowest few of `values` lie.
int low_percentile_of(std::vector<uchar> &values) {
    const auto at = values.begin() + static_cast<long>(values.size() * low_percentile);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

} // namespace

ColourPick pick_ball_colour(const cv::Mat &frame, const cv::Point &click, const HsvBound &upper) {
    ColourPick pick;
    if (frame.empty() || frame.depth() != CV_8U ||
        !cv::Rect(cv::Point(), field_region(frame.size()).size()).contains(click)) {
        return pick;
    }
    // Only a window around the click as large as the largest ball is searched, so that a
    // yellow patch larger than a ball shows as one rather than spreading over the picture.
    const cv::Rect window = cv::Rect(click.x - largest_ball_radius, click.y - largest_ball_radius,
                                     2 * largest_ball_radius + 1, 2 * largest_ball_radius + 1) &
                            cv::Rect(cv::Point(), field_region(frame.size()).size());
    cv::Mat area = region_hsv(frame, window);
    const cv::Vec3b seed = area.at<cv::Vec3b>(click - window.tl());
    const int upper_hue = std::clamp(upper[0], 0, 179);
    if (!ball_coloured(seed, upper_hue)) {
        pick.outcome = PickOutcome::not_ball;
        return pick;
    }

    cv::Mat patch = cv::Mat::zeros(window.height + 2, window.width + 2, CV_8UC1);
    // Fixed range from the clicked pixel: hue within reach of it and never above the upper
    // bound, saturation and value anywhere above the floors.
    const int hue_below = std::min<int>(hue_reach, seed[0]);
    const int hue_above = std::max(0, std::min(hue_reach, upper_hue - seed[0]));
    const cv::Scalar below(hue_below, seed[1] - lowest_saturation, seed[2] - lowest_value);
    const cv::Scalar above(hue_above, 255, 255);
    pick.patch_pixels =
        cv::floodFill(area, patch, click - window.tl(), cv::Scalar(), nullptr, below, above,
                      8 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));

    const double largest_ball_area = CV_PI * largest_ball_radius * largest_ball_radius;
    if (pick.patch_pixels < smallest_patch) {
        pick.outcome = PickOutcome::too_small;
        return pick;
    }
    if (pick.patch_pixels > largest_ball_area) {
        pick.outcome = PickOutcome::too_large;
        return pick;
    }

    std::vector<uchar> channel[3];
    for (auto &values : channel) {
        values.reserve(static_cast<size_t>(pick.patch_pixels));
    }
    for (int y = 0; y < area.rows; ++y) {
        const auto *colours = area.ptr<cv::Vec3b>(y);
        const uchar *taken = patch.ptr<uchar>(y + 1) + 1;
        for (int x = 0; x < area.cols; ++x) {
            if (taken[x] != 0) {
                for (int c = 0; c < 3; ++c) {
                    channel[c].push_back(colours[x][c]);
                }
            }
        }
    }
    const int margins[3] = {hue_margin, saturation_margin, value_margin};
    const int highest[3] = {upper_hue, 255, 255};
    for (int c = 0; c < 3; ++c) {
        pick.lower[c] = std::clamp(low_percentile_of(channel[c]) - margins[c], 0, highest[c]);
    }
    pick.outcome = PickOutcome::picked;
    return pick;
}
