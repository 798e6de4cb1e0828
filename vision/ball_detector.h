#pragma once

#include "vision/ball_sighting.h"
#include "vision/band_reach.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <optional>
#include <vector>

// The part of a camera frame that shows the field: rows 10..329 and columns 110..529.
inline const cv::Rect full_field_region(110, 10, 420, 320);

// The field region of a frame of this size, cut short where the frame is smaller.
cv::Rect field_region(const cv::Size &frame_size);

// One outer contour of the mask, a ball or not: the sighting it would give, the enclosing
// circle its outline is drawn on, and the area it encloses.
struct BallFix {
    BallSighting sighting;
    cv::Point2f enclosing_centre;
    float enclosing_radius = 0.0f;
    double area = 0.0;
};

// Every outer contour of an opened mask that encloses an area, in the order cv::findContours
// returns them.
std::vector<BallFix> locate_blobs(const cv::Mat &img_mask);
// The same, searching only `set_part` of the mask, outside which no pixel is set.
std::vector<BallFix> locate_blobs(const cv::Mat &img_mask, const cv::Rect &set_part);
// The largest of them; of equal largest areas the first. Nothing when there is none.
std::optional<std::size_t> largest_blob(const std::vector<BallFix> &blobs);

// The largest outer contour of an opened mask; of equal largest areas the first that
// cv::findContours returns. Not found when there is no contour or it encloses no area.
BallFix locate_ball(const cv::Mat &img_mask);

// The ball outline (cyan) and then the centroid dot (blue) in an RGB picture, only when the
// enclosing radius is greater than 10; smaller blobs are found but not marked.
void draw_ball_overlays(cv::Mat &video_color, const BallFix &fix);

// Finds the ball in one frame and marks it, with the library's own calls. The images are kept
// from frame to frame so that a frame costs no allocations; nothing else carries over.
class BallDetector {
public:
    struct Detection {
        BallFix fix;                // the largest blob, or not found
        std::vector<BallFix> blobs; // every blob, the largest among them
        cv::Mat video_color;        // field region, RGB, overlays drawn in
        cv::Mat img_mask;           // 255 within the colour band, after the opening
    };

    // frame: 8 bits per channel, BGR, gray or BGRA. The result is valid until the next call.
    const Detection &detect(const cv::Mat &frame, const HsvBound &lower, const HsvBound &upper);
    // The same without the marks: video_color is the plain region, for the caller to mark
    // the blob it takes for the ball with mark_blob.
    const Detection &find_blobs(const cv::Mat &frame, const HsvBound &lower, const HsvBound &upper);
    // Marks blob `ball` of the last detection in its picture, or none.
    void mark_blob(std::optional<std::size_t> ball);

    // The stages of detect(), in order, for measuring them one by one.
    void copy_region(const cv::Mat &frame);
    void threshold(const HsvBound &lower, const HsvBound &upper);
    void open_mask();
    void mark_ball();
    const Detection &detection() const { return detection_; }

private:
    void locate();

    Detection detection_;
    BandReach reach_; // where the blur can hold the band: the rest is neither blurred nor tested
    cv::Mat blurred_;
    cv::Mat hsv_;
    cv::Rect mask_part_; // the part of img_mask outside which no pixel is set
    cv::Mat eroded_;     // 0 outside the part being opened, between frames all 0
};
