#include "vision/ball_detector.h"

#include <opencv2/imgproc.hpp>

#include <vector>

cv::Rect field_region(const cv::Size &frame_size) {
    const cv::Rect full(110, 10, 420, 320);
    return full & cv::Rect(0, 0, frame_size.width, frame_size.height);
}

BallDetection detect_ball(const cv::Mat &frame, const std::array<int, 3> &lower,
                          const std::array<int, 3> &upper) {
    BallDetection result;
    const cv::Mat region = frame(field_region(frame.size())).clone();
    cv::cvtColor(region, result.video_color, cv::COLOR_BGR2RGB);

    cv::Mat blurred;
    cv::GaussianBlur(result.video_color, blurred, cv::Size(11, 11), 0, 0);
    cv::Mat hsv;
    cv::cvtColor(blurred, hsv, cv::COLOR_RGB2HSV);
    cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                cv::Scalar(upper[0], upper[1], upper[2]), result.img_mask);
    cv::erode(result.img_mask, result.img_mask, cv::Mat(), cv::Point(-1, -1), 2);
    cv::dilate(result.img_mask, result.img_mask, cv::Mat(), cv::Point(-1, -1), 2);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(result.img_mask.clone(), contours, cv::RETR_EXTERNAL,
                     cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty()) {
        return result;
    }
    size_t ball = 0;
    double ball_area = -1.0;
    for (size_t i = 0; i < contours.size(); ++i) {
        const double area = cv::contourArea(contours[i]);
        if (area > ball_area) {
            ball_area = area;
            ball = i;
        }
    }
    cv::Point2f enclosing_centre;
    float radius = 0.0f;
    cv::minEnclosingCircle(contours[ball], enclosing_centre, radius);
    const cv::Moments m = cv::moments(contours[ball]);
    if (m.m00 == 0.0) {
        return result; // a sliver of a region too small to hold a blob: no centroid
    }
    const cv::Point center(static_cast<int>(m.m10 / m.m00), static_cast<int>(m.m01 / m.m00));
    if (radius > 10) {
        cv::circle(result.video_color,
                   cv::Point(static_cast<int>(enclosing_centre.x),
                             static_cast<int>(enclosing_centre.y)),
                   static_cast<int>(radius), cv::Scalar(0, 255, 255), 2);
        cv::circle(result.video_color, center, 5, cv::Scalar(0, 0, 255), -1);
    }
    result.sighting.found = true;
    result.sighting.center.x = center.x;
    result.sighting.center.y = center.y;
    return result;
}
