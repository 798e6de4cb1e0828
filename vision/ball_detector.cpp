#include "vision/ball_detector.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

// The colour test runs on the field region blurred 11 x 11.
constexpr int blur_radius = 5;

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
    return locate_blobs(img_mask, cv::Rect(0, 0, img_mask.cols, img_mask.rows));
}

std::vector<BallFix> locate_blobs(const cv::Mat &img_mask, const cv::Rect &set_part) {
    if (set_part.empty()) {
        return {};
    }
    std::vector<std::vector<cv::Point>> contours;
    // The search leaves its input as it is (OpenCV 3.2 on); the mask view still needs it. It
    // takes the part as if framed by zeros, which is what lies around it, and meets the
    // contours in the same order as in the whole mask; the offset puts them back in place.
    cv::findContours(img_mask(set_part), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE,
                     set_part.tl());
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
    const cv::Mat &rgb = detection_.video_color;
    cv::Mat &img_mask = detection_.img_mask;
    img_mask.create(rgb.size(), CV_8UC1);
    const cv::Rect part = reach_.find(rgb, blur_radius, lower, upper);
    mask_part_ = part;
    if (part.area() < rgb.size().area()) {
        img_mask.setTo(0);
    }
    if (part.empty()) {
        return;
    }
    // The part and the pixels within the blur's reach around it, blurred on their own: within
    // the part the same as the whole picture's blur, whose border is the picture's own.
    const cv::Rect crop = cv::Rect(part.x - blur_radius, part.y - blur_radius,
                                   part.width + 2 * blur_radius, part.height + 2 * blur_radius) &
                          cv::Rect(0, 0, rgb.cols, rgb.rows);
    cv::GaussianBlur(rgb(crop), blurred_, cv::Size(2 * blur_radius + 1, 2 * blur_radius + 1), 0, 0,
                     cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
    cv::cvtColor(blurred_(part - crop.tl()), hsv_, cv::COLOR_RGB2HSV);
    cv::Mat band = img_mask(part);
    cv::inRange(hsv_, cv::Scalar(lower[0], lower[1], lower[2]),
                cv::Scalar(upper[0], upper[1], upper[2]), band);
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

void BallDetector::locate() {
    detection_.blobs = locate_blobs(detection_.img_mask, mask_part_);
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
