#pragma once

#include <opencv2/core.hpp>

// cv::GaussianBlur(src, dst, Size(11, 11), 0, 0) for a continuous 8-bit three-channel image,
// bit for bit. OpenCV blurs 8-bit images in fixed point: 8-bit kernel taps that sum to 256, a
// 16-bit row pass, a 32-bit column pass and one rounding at the end. The same arithmetic,
// written for this one kernel size and its symmetry, costs a fraction of the general filter.
class FieldBlur {
public:
    FieldBlur();

    void apply(const cv::Mat &src, cv::Mat &dst);

    // False when the library's result could not be reproduced at start-up; apply() then
    // calls cv::GaussianBlur itself.
    bool exact() const { return exact_; }

private:
    void row_pass(const cv::Mat &src);
    void column_pass(cv::Mat &dst) const;

    bool exact_ = false;
    int taps_[11] = {};
    cv::Mat rows_;              // CV_16U, one row-pass result per source row
    std::vector<uchar> padded_; // one source row with its mirrored ends
};
