#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <vector>

// cv::GaussianBlur(src, dst, Size(11, 11), 0, 0) for an 8-bit three-channel image, bit for
// bit. OpenCV blurs 8-bit images in fixed point: 8-bit kernel taps that sum to 256, a 16-bit
// row pass, a 32-bit column pass and one rounding at the end. The same arithmetic, written for
// this one kernel size and its symmetry, costs a fraction of the general filter; done one
// output row at a time, it keeps only the eleven row-pass rows that row needs, and they stay
// in the cache.
class FieldBlur {
public:
    FieldBlur();

    // Each output pixel comes from the source pixels at most this many rows and columns away.
    static constexpr int radius = 5;

    void apply(const cv::Mat &src, cv::Mat &dst);

    // Row y of the blur as three channel rows, in src's channel order, valid until the next.
    using RowTaker = std::function<void(int y, const uchar *c0, const uchar *c1, const uchar *c2)>;

    // Whether blur_rows() takes src: this build's blur is reproduced, and src is at least the
    // kernel's size each way (smaller images mirror more than once; the library blurs them).
    bool blurs_by_rows(const cv::Mat &src) const;

    // The blur of src, row by row from the top, each row handed to take().
    void blur_rows(const cv::Mat &src, const RowTaker &take);
    // The same for the rows y where wanted[y] is not 0 only; the others cost nothing.
    void blur_rows(const cv::Mat &src, const std::vector<uchar> &wanted, const RowTaker &take);

    // False when the library's result could not be reproduced at start-up; apply() then
    // calls cv::GaussianBlur itself.
    bool exact() const { return exact_; }

private:
    void row_pass(const uchar *src_row, int width, float *out);

    bool exact_ = false;
    int taps_[11] = {};
    float column_taps_[11] = {};
    std::vector<uchar> padded_;  // one source row, channel after channel, ends mirrored
    std::vector<float> window_;  // row-pass results of 11 source rows, row r at r % 11
    std::vector<uchar> blurred_; // one output row, channel after channel
};
