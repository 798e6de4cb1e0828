/*
 * Draws test pictures into OpenCV matrices: field() makes the background, and draw_ball() and
 * add_noise() then change that frame in place. Markings and ball are both placed through
 * in_frame(), which keeps them aligned.
 */
#include "tests/support/field_frames.h"

#include <opencv2/imgproc.hpp>

namespace field_frames {

cv::Mat field(const cv::Size &size) {
    cv::Mat frame(size, CV_8UC3, field_bgr);
    const cv::Scalar line(255, 255, 255);
    cv::line(frame, in_frame(215, 0), in_frame(215, 319), line, 3);
    cv::circle(frame, in_frame(215, 160), 45, line, 3);
    cv::rectangle(frame, in_frame(0, 0), in_frame(419, 319), line, 3);
    return frame;
}

cv::Point in_frame(int region_x, int region_y) {
    return cv::Point(region_x + 110, region_y + 10);
}

void draw_ball(cv::Mat &frame, int region_x, int region_y, int radius) {
    cv::circle(frame, in_frame(region_x, region_y), radius, ball_bgr, cv::FILLED);
}

void add_noise(cv::Mat &frame, int amplitude, uint64_t seed) {
    // Signed 16-bit values hold negative noise and sums above 255; the conversion back clamps, so
    // 250 + 20 becomes 255 instead of wrapping to 14.
    cv::Mat noise(frame.size(), CV_16SC3);
    cv::RNG rng(seed);
    // The upper bound is exclusive, hence the + 1.
    rng.fill(noise, cv::RNG::UNIFORM, -amplitude, amplitude + 1);
    cv::Mat wide;
    frame.convertTo(wide, CV_16SC3);
    wide += noise;
    wide.convertTo(frame, CV_8UC3);
}

} // namespace field_frames
