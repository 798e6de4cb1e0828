/*
 * Computes the ball's sighting, the mask and the displayed picture from one BGR frame with plain
 * OpenCV and Qt calls. The frame is cropped, blurred and thresholded, and the largest outline in
 * the mask becomes the ball. Its circles are drawn into the colour picture before the mask view is
 * built from it, so there they keep their colours only where the mask is set.
 */
#include "tests/support/reference_frame_step.h"

#include "vision/ball_detector.h"

#include <opencv2/imgproc.hpp>

#include <vector>

BallSighting reference_mark_ball(const cv::Mat &img_mask, cv::Mat &video_color) {
    BallSighting sighting;
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(img_mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty()) {
        return sighting;
    }
    size_t ball = 0;
    for (size_t i = 1; i < contours.size(); ++i) {
        // The strict comparison keeps the first of equally large outlines.
        if (cv::contourArea(contours[i]) > cv::contourArea(contours[ball])) {
            ball = i;
        }
    }
    cv::Point2f centre;
    float radius = 0;
    cv::minEnclosingCircle(contours[ball], centre, radius);
    const cv::Moments m = cv::moments(contours[ball]);
    // The casts truncate: a centroid at 41.9 becomes 41.
    const cv::Point center(static_cast<int>(m.m10 / m.m00), static_cast<int>(m.m01 / m.m00));
    // The radius decides only about drawing; a smaller ball is still reported as found.
    if (radius > 10) {
        cv::circle(video_color, cv::Point(static_cast<int>(centre.x), static_cast<int>(centre.y)),
                   static_cast<int>(radius), cv::Scalar(0, 255, 255), 2);
        cv::circle(video_color, center, 5, cv::Scalar(0, 0, 255), -1);
    }
    sighting.found = true;
    sighting.center.x = center.x;
    sighting.center.y = center.y;
    return sighting;
}

cv::Mat reference_mask_view(const cv::Mat &video_color, const cv::Mat &img_mask) {
    cv::Mat grey;
    cv::cvtColor(video_color, grey, cv::COLOR_RGB2GRAY);
    cv::Mat dim;
    grey.convertTo(dim, -1, 0.4);
    cv::Mat img_result;
    cv::cvtColor(dim, img_result, cv::COLOR_GRAY2RGB);
    // A picture ANDed with itself is unchanged, so this copies it where the mask is set and leaves
    // the grey elsewhere.
    cv::bitwise_and(video_color, video_color, img_result, img_mask);
    return img_result;
}

ReferenceFrame reference_frame_step(const cv::Mat &frame, const std::array<int, 3> &lower,
                                    const std::array<int, 3> &upper, bool mask_view) {
    ReferenceFrame out;
    const cv::Rect region = full_field_region & cv::Rect(0, 0, frame.cols, frame.rows);
    const cv::Mat copy = frame(region).clone();
    cv::cvtColor(copy, out.video_color, cv::COLOR_BGR2RGB);

    cv::Mat blurred, hsv;
    cv::GaussianBlur(out.video_color, blurred, cv::Size(11, 11), 0, 0);
    cv::cvtColor(blurred, hsv, cv::COLOR_RGB2HSV);
    cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                cv::Scalar(upper[0], upper[1], upper[2]), out.img_mask);
    // Away from the border, two passes of the default 3 x 3 kernel remove specks too small to hold
    // a 5 x 5 square; the dilation then grows the survivors back.
    cv::erode(out.img_mask, out.img_mask, cv::Mat(), cv::Point(-1, -1), 2);
    cv::dilate(out.img_mask, out.img_mask, cv::Mat(), cv::Point(-1, -1), 2);

    out.sighting = reference_mark_ball(out.img_mask, out.video_color);

    cv::Mat shown = out.video_color;
    if (mask_view) {
        shown = reference_mask_view(out.video_color, out.img_mask);
    }
    // The QImage borrows the pixels of `shown`, which must live until the pixmap is made.
    const QImage wrapped(shown.data, shown.cols, shown.rows, shown.cols * 3, QImage::Format_RGB888);
    out.pixmap = QPixmap::fromImage(wrapped.scaled(640, 480, Qt::KeepAspectRatio));
    return out;
}
