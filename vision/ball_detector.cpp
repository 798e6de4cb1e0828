#include "vision/ball_detector.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

// In a region of at least 3 x 3 pixels every blob left by the opening holds a 3 x 3 block
// and so a contour of positive area; thinner regions are not searched.
bool searchable(const cv::Mat &region) {
    return region.cols >= 3 && region.rows >= 3;
}

int region_conversion(int channels) {
    switch (channels) {
    case 1:
        return cv::COLOR_GRAY2RGB;
    case 4:
        return cv::COLOR_BGRA2RGB;
    default:
        return cv::COLOR_BGR2RGB;
    }
}

} // namespace

cv::Rect field_region(const cv::Size &frame_size) {
    return full_field_region & cv::Rect(0, 0, frame_size.width, frame_size.height);
}

std::vector<BallFix> locate_blobs(const cv::Mat &img_mask) {
    std::vector<std::vector<cv::Point>> contours;
    // The search leaves its input as it is (OpenCV 3.2 on); the mask view still needs it.
    cv::findContours(img_mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    std::vector<BallFix> blobs;
    blobs.reserve(contours.size());
    for (const std::vector<cv::Point> &contour : contours) {
        // For a contour of whole pixels m00 is contourArea exactly, so the largest blob is the
        // contour of largest contourArea.
        const cv::Moments m = cv::moments(contour);
        if (m.m00 == 0.0) {
            continue;
        }
        BallFix fix;
        cv::minEnclosingCircle(contour, fix.enclosing_centre, fix.enclosing_radius);
        fix.area = m.m00;
        fix.sighting.found = true;
        fix.sighting.center.x = static_cast<int>(m.m10 / m.m00);
        fix.sighting.center.y = static_cast<int>(m.m01 / m.m00);
        blobs.push_back(fix);
    }
    return blobs;
}

std::optional<std::size_t> largest_blob(const std::vector<BallFix> &blobs) {
    std::optional<std::size_t> largest;
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        if (!largest || blobs[i].area > blobs[*largest].area) {
            largest = i;
        }
    }
    return largest;
}

BallFix locate_ball(const cv::Mat &img_mask) {
    const std::vector<BallFix> blobs = locate_blobs(img_mask);
    const std::optional<std::size_t> ball = largest_blob(blobs);
    return ball ? blobs[*ball] : BallFix{};
}

void draw_ball_overlays(cv::Mat &video_color, const BallFix &fix) {
    if (!fix.sighting.found || !(fix.enclosing_radius > 10)) {
        return;
    }
    // Colours in the picture's RGB order: a cyan outline and a blue dot.
    const cv::Point outline_centre(static_cast<int>(fix.enclosing_centre.x),
                                   static_cast<int>(fix.enclosing_centre.y));
    cv::circle(video_color, outline_centre, static_cast<int>(fix.enclosing_radius),
               cv::Scalar(0, 255, 255), 2);
    cv::circle(video_color, cv::Point(fix.sighting.center.x, fix.sighting.center.y), 5,
               cv::Scalar(0, 0, 255), cv::FILLED);
}

void BallDetector::copy_region(const cv::Mat &frame) {
    CV_Assert(frame.depth() == CV_8U);
    // Converting straight out of the frame's region is the copy: the frame stays untouched.
    const cv::Mat region = frame(field_region(frame.size()));
    if (region.empty()) {
        detection_.video_color.create(0, 0, CV_8UC3);
        return;
    }
    cv::cvtColor(region, detection_.video_color, region_conversion(frame.channels()));
}

void BallDetector::threshold(const HsvBound &lower, const HsvBound &upper) {
    cv::GaussianBlur(detection_.video_color, blurred_, cv::Size(11, 11), 0, 0);
    cv::cvtColor(blurred_, hsv_, cv::COLOR_RGB2HSV);
    cv::inRange(hsv_, cv::Scalar(lower[0], lower[1], lower[2]),
                cv::Scalar(upper[0], upper[1], upper[2]), detection_.img_mask);
}

void BallDetector::open_mask() {
    cv::Mat &img_mask = detection_.img_mask;
    cv::erode(img_mask, eroded_, cv::Mat(), cv::Point(-1, -1), 2);
    cv::dilate(eroded_, img_mask, cv::Mat(), cv::Point(-1, -1), 2);
}

void BallDetector::locate() {
    detection_.blobs = locate_blobs(detection_.img_mask);
    const std::optional<std::size_t> largest = largest_blob(detection_.blobs);
    detection_.fix = largest ? detection_.blobs[*largest] : BallFix{};
}

void BallDetector::mark_ball() {
    locate();
    mark_blob(largest_blob(detection_.blobs));
}

void BallDetector::mark_blob(std::optional<std::size_t> ball) {
    if (ball && *ball < detection_.blobs.size()) {
        draw_ball_overlays(detection_.video_color, detection_.blobs[*ball]);
    }
}

const BallDetector::Detection &BallDetector::find_blobs(const cv::Mat &frame, const HsvBound &lower,
                                                        const HsvBound &upper) {
    detection_.fix = BallFix{};
    detection_.blobs.clear();
    copy_region(frame);
    if (!searchable(detection_.video_color)) {
        detection_.img_mask = cv::Mat::zeros(detection_.video_color.size(), CV_8UC1);
        return detection_;
    }
    threshold(lower, upper);
    open_mask();
    locate();
    return detection_;
}

const BallDetector::Detection &BallDetector::detect(const cv::Mat &frame, const HsvBound &lower,
                                                    const HsvBound &upper) {
    find_blobs(frame, lower, upper);
    mark_blob(largest_blob(detection_.blobs));
    return detection_;
}
