#include "vision/field_blur.h"

#include "vision/channel_planes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

constexpr int half = FieldBlur::radius;
constexpr int kernel_size = 2 * half + 1;
constexpr int channels = 3;

void library_blur(const cv::Mat &src, cv::Mat &dst) {
    cv::GaussianBlur(src, dst, cv::Size(kernel_size, kernel_size), 0, 0);
}

// The library's taps, read back from its own output: a full-width line of 255 blurs into
// round(tap * 255 / 256) across the line, which is the tap itself for every tap below 128.
bool read_taps(int taps[kernel_size]) {
    cv::Mat line = cv::Mat::zeros(2 * kernel_size + 1, 2 * kernel_size + 1, CV_8UC3);
    line.row(kernel_size).setTo(cv::Scalar::all(255));
    cv::Mat blurred;
    library_blur(line, blurred);
    for (int i = 0; i < kernel_size; ++i) {
        taps[i] = blurred.at<cv::Vec3b>(kernel_size - half + i, kernel_size)[0];
    }
    int sum = 0;
    for (int i = 0; i < kernel_size; ++i) {
        sum += taps[i];
        if (taps[i] >= 128 || taps[i] != taps[kernel_size - 1 - i]) {
            return false;
        }
    }
    return sum == 256;
}

// One channel row with `half` mirrored pixels on either side.
void mirror_ends(uchar *padded, int width) {
    for (int k = 1; k <= half; ++k) {
        padded[half - k] = padded[half + k];
        padded[half + width - 1 + k] = padded[half + width - 1 - k];
    }
}

} // namespace

FieldBlur::FieldBlur() {
    exact_ = read_taps(taps_);
    if (!exact_) {
        return;
    }
    std::copy(taps_, taps_ + kernel_size, column_taps_);
    // Check the arithmetic once on noise, with mirrored borders on every side.
    cv::Mat probe(37, 29, CV_8UC3);
    cv::RNG rng(20240611);
    rng.fill(probe, cv::RNG::UNIFORM, 0, 256);
    cv::Mat expected, ours;
    library_blur(probe, expected);
    apply(probe, ours);
    exact_ = cv::countNonZero(expected.reshape(1) != ours.reshape(1)) == 0;
}

bool FieldBlur::blurs_by_rows(const cv::Mat &src) const {
    return exact_ && src.cols >= kernel_size && src.rows >= kernel_size;
}

void FieldBlur::apply(const cv::Mat &src, cv::Mat &dst) {
    CV_Assert(src.type() == CV_8UC3 && dst.data != src.data);
    if (!blurs_by_rows(src)) {
        library_blur(src, dst);
        return;
    }
    dst.create(src.size(), CV_8UC3);
    const int width = src.cols;
    blur_rows(src, [&dst, width](int y, const uchar *c0, const uchar *c1, const uchar *c2) {
        merge_channels(c0, c1, c2, width, dst.ptr<uchar>(y));
    });
}

// Every sum stays below 65536 (taps summing to 256 times at most 255), so the row pass runs
// in 16-bit lanes. Each result is used by eleven output rows; it is kept as a float for the
// column pass below.
__attribute__((target_clones("avx2", "default"))) static void
row_taps(const uchar *__restrict padded, float *__restrict out, int width, const int *taps) {
    const uint16_t t0 = taps[0], t1 = taps[1], t2 = taps[2], t3 = taps[3], t4 = taps[4],
                   t5 = taps[5];
    for (int i = 0; i < width; ++i) {
        const uchar *p = padded + i;
        const uint16_t sum = static_cast<uint16_t>(
            t0 * uint16_t(p[0] + p[10]) + t1 * uint16_t(p[1] + p[9]) + t2 * uint16_t(p[2] + p[8]) +
            t3 * uint16_t(p[3] + p[7]) + t4 * uint16_t(p[4] + p[6]) + t5 * uint16_t(p[5]));
        out[i] = sum;
    }
}

__attribute__((target_clones("avx2", "default"))) static void
split_row(const uchar *__restrict pixels, int width, uchar *__restrict padded) {
    const int stride = width + 2 * half;
    split_channels(pixels, width, padded + half, padded + stride + half,
                   padded + 2 * stride + half);
}

void FieldBlur::row_pass(const uchar *src_row, int width, float *out) {
    const int stride = width + 2 * half;
    split_row(src_row, width, padded_.data());
    for (int c = 0; c < channels; ++c) {
        uchar *channel = padded_.data() + c * stride;
        mirror_ends(channel, width);
        row_taps(channel, out + c * width, width, taps_);
    }
}

// The column pass in single precision, and still exact: every value met is an integer below
// 2^24, which a float holds exactly. Row-pass values are at most 255 * 256 = 65280; a tap is
// below 128, so a tap times a pair of them stays below 2^24, and the whole sum with its
// rounding half, at most 255 * 256 * 256 + 32768, too. Scaling by 2^-16 is exact as well, so
// the truncation gives the library's (sum + 32768) >> 16. Floats are used for the lanes' fused
// multiply-adds, which integers lack.
__attribute__((target_clones("arch=x86-64-v3", "default"))) static void
column_taps(const float *const *rows, uchar *__restrict out, int values, const float *taps) {
    const float t0 = taps[0], t1 = taps[1], t2 = taps[2], t3 = taps[3], t4 = taps[4], t5 = taps[5];
    const float *__restrict r0 = rows[0], *__restrict r1 = rows[1], *__restrict r2 = rows[2],
                            *__restrict r3 = rows[3], *__restrict r4 = rows[4],
                            *__restrict r5 = rows[5], *__restrict r6 = rows[6],
                            *__restrict r7 = rows[7], *__restrict r8 = rows[8],
                            *__restrict r9 = rows[9], *__restrict r10 = rows[10];
    for (int i = 0; i < values; ++i) {
        const float sum = 32768.0f + t0 * (r0[i] + r10[i]) + t1 * (r1[i] + r9[i]) +
                          t2 * (r2[i] + r8[i]) + t3 * (r3[i] + r7[i]) + t4 * (r4[i] + r6[i]) +
                          t5 * r5[i];
        out[i] = static_cast<uchar>(static_cast<int>(sum * (1.0f / 65536.0f)));
    }
}

void FieldBlur::blur_rows(const cv::Mat &src, const RowTaker &take) {
    blur_rows(src, std::vector<uchar>(src.rows, 1), take);
}

void FieldBlur::blur_rows(const cv::Mat &src, const std::vector<uchar> &wanted,
                          const RowTaker &take) {
    CV_Assert(src.type() == CV_8UC3 && blurs_by_rows(src) &&
              wanted.size() == static_cast<size_t>(src.rows));
    const int width = src.cols;
    const int height = src.rows;
    const int values = width * channels;
    padded_.resize(static_cast<size_t>(width + 2 * half) * channels);
    window_.resize(static_cast<size_t>(kernel_size) * values);
    blurred_.resize(values);
    // Output row y needs source rows y - 5 .. y + 5, mirrored at the ends: never more than 11
    // consecutive rows, so row r can live at r % 11 while the rows above it are used up. After
    // rows left out, the window starts again at y - 5; mirrored rows lie within it as well.
    int next_source = 0;
    const float *column[kernel_size];
    for (int y = 0; y < height; ++y) {
        if (!wanted[y]) {
            continue;
        }
        for (next_source = std::max(next_source, y - half);
             next_source <= std::min(height - 1, y + half); ++next_source) {
            row_pass(src.ptr<uchar>(next_source), width,
                     window_.data() + (next_source % kernel_size) * values);
        }
        for (int k = 0; k < kernel_size; ++k) {
            const int source = cv::borderInterpolate(y - half + k, height, cv::BORDER_REFLECT_101);
            column[k] = window_.data() + (source % kernel_size) * values;
        }
        column_taps(column, blurred_.data(), values, column_taps_);
        const uchar *c0 = blurred_.data();
        take(y, c0, c0 + width, c0 + 2 * width);
    }
}
