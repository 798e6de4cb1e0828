#include "vision/ball_detector.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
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

BallFix locate_ball(const cv::Mat &img_mask) {
    return locate_ball(img_mask, cv::Rect(0, 0, img_mask.cols, img_mask.rows));
}

BallFix locate_ball(const cv::Mat &img_mask, const cv::Rect &set_part) {
    BallFix fix;
    if (set_part.empty()) {
        return fix;
    }
    std::vector<std::vector<cv::Point>> contours;
    // The search leaves its input as it is (OpenCV 3.2 on); the mask view still needs it. It
    // takes the part as if framed by zeros, which is what lies around it, and meets the
    // contours in the same order as in the whole mask; the offset puts them back in place.
    cv::findContours(img_mask(set_part), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE,
                     set_part.tl());
    if (contours.empty()) {
        return fix;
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
    const cv::Moments m = cv::moments(contours[ball]);
    if (m.m00 == 0.0) {
        return fix;
    }
    cv::minEnclosingCircle(contours[ball], fix.enclosing_centre, fix.enclosing_radius);
    fix.sighting.found = true;
    fix.sighting.center.x = static_cast<int>(m.m10 / m.m00);
    fix.sighting.center.y = static_cast<int>(m.m01 / m.m00);
    return fix;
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
    const cv::Mat &rgb = detection_.video_color;
    cv::Mat &img_mask = detection_.img_mask;
    if (!blur_.blurs_by_rows(rgb) || !HsvBand::exact()) {
        blur_.apply(rgb, blurred_);
        hsv_band_mask(blurred_, lower, upper, img_mask);
        mask_part_ = cv::Rect(0, 0, img_mask.cols, img_mask.rows);
        return;
    }
    img_mask.create(rgb.size(), CV_8UC1);
    img_mask.setTo(0);
    mask_part_ = cv::Rect();
    reach_.find(rgb, FieldBlur::radius, lower, upper);
    const cv::Range columns = reach_.columns();
    if (columns.empty()) {
        return;
    }
    // The columns in reach and the blur's radius around them, as far as the picture goes: the
    // blur of that strip equals the whole picture's within the columns in reach.
    cv::Range strip(std::max(0, columns.start - FieldBlur::radius),
                    std::min(rgb.cols, columns.end + FieldBlur::radius));
    if (!blur_.blurs_by_rows(rgb.colRange(strip))) {
        strip = cv::Range(0, rgb.cols);
    }
    const int skip = columns.start - strip.start;
    // Each blurred row is tested while it is in the cache; no blurred image is kept.
    const HsvBand band(lower, upper);
    cv::Rect part;
    blur_.blur_rows(rgb.colRange(strip), reach_.rows(),
                    [&](int y, const uchar *r, const uchar *g, const uchar *b) {
                        const cv::Range looked =
                            band.test_row(r + skip, g + skip, b + skip,
                                          img_mask.ptr<uchar>(y) + columns.start, columns.size());
                        if (!looked.empty()) {
                            part |= cv::Rect(columns.start + looked.start, y, looked.size(), 1);
                        }
                    });
    mask_part_ = part;
}

void BallDetector::open_mask() {
    if (mask_part_.empty()) {
        return; // nothing set, nothing to open
    }
    cv::Mat &img_mask = detection_.img_mask;
    if (eroded_.size() != img_mask.size()) {
        eroded_ = cv::Mat::zeros(img_mask.size(), CV_8UC1);
    }
    // Parts of whole images: the library reads the pixels around a part from its whole image,
    // so each result is the whole image's, and its border is the whole image's border. The
    // opening only clears pixels, so the part holds all that is left.
    cv::Mat eroded = eroded_(mask_part_);
    cv::erode(img_mask(mask_part_), eroded, cv::Mat(), cv::Point(-1, -1), 2);
    cv::Mat opened = img_mask(mask_part_);
    cv::dilate(eroded, opened, cv::Mat(), cv::Point(-1, -1), 2);
    eroded.setTo(0);
}

void BallDetector::mark_ball() {
    detection_.fix = locate_ball(detection_.img_mask, mask_part_);
    draw_ball_overlays(detection_.video_color, detection_.fix);
}

const BallDetector::Detection &BallDetector::detect(const cv::Mat &frame, const HsvBound &lower,
                                                    const HsvBound &upper) {
    detection_.fix = BallFix{};
    copy_region(frame);
    if (!searchable(detection_.video_color)) {
        detection_.img_mask = cv::Mat::zeros(detection_.video_color.size(), CV_8UC1);
        return detection_;
    }
    threshold(lower, upper);
    open_mask();
    mark_ball();
    return detection_;
}
