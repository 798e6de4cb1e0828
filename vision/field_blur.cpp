#include "vision/field_blur.h"

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>

namespace {

constexpr int kernel_size = 11;
constexpr int half = kernel_size / 2;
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

} // namespace

FieldBlur::FieldBlur() {
    exact_ = read_taps(taps_);
    if (!exact_) {
        return;
    }
    // Check the arithmetic once on noise, with mirrored borders on every side.
    cv::Mat probe(37, 29, CV_8UC3);
    cv::RNG rng(20240611);
    rng.fill(probe, cv::RNG::UNIFORM, 0, 256);
    cv::Mat expected, ours;
    library_blur(probe, expected);
    apply(probe, ours);
    exact_ = cv::countNonZero(expected.reshape(1) != ours.reshape(1)) == 0;
}

void FieldBlur::apply(const cv::Mat &src, cv::Mat &dst) {
    CV_Assert(src.type() == CV_8UC3 && src.isContinuous() && dst.data != src.data);
    // Images narrower or lower than the kernel mirror more than once; leave them to the
    // library, as well as any build whose blur this class cannot reproduce.
    if (!exact_ || src.cols < kernel_size || src.rows < kernel_size) {
        library_blur(src, dst);
        return;
    }
    dst.create(src.size(), CV_8UC3);
    row_pass(src);
    column_pass(dst);
}

// Every sum stays below 65536 (taps summing to 256 times at most 255), so the row pass runs
// in 16-bit lanes.
__attribute__((target_clones("avx2", "default"))) static void
row_taps(const uchar *__restrict padded, uint16_t *__restrict out, int values, const int *taps) {
    const uint16_t t0 = taps[0], t1 = taps[1], t2 = taps[2], t3 = taps[3], t4 = taps[4],
                   t5 = taps[5];
    for (int i = 0; i < values; ++i) {
        const uchar *p = padded + i;
        out[i] = static_cast<uint16_t>(t0 * uint16_t(p[0] + p[30]) + t1 * uint16_t(p[3] + p[27]) +
                                       t2 * uint16_t(p[6] + p[24]) + t3 * uint16_t(p[9] + p[21]) +
                                       t4 * uint16_t(p[12] + p[18]) + t5 * uint16_t(p[15]));
    }
}

void FieldBlur::row_pass(const cv::Mat &src) {
    const int width = src.cols;
    rows_.create(src.rows, width * channels, CV_16U);
    padded_.resize(static_cast<size_t>(width + 2 * half) * channels);
    for (int y = 0; y < src.rows; ++y) {
        const uchar *row = src.ptr<uchar>(y);
        std::memcpy(padded_.data() + half * channels, row, static_cast<size_t>(width) * channels);
        for (int k = 1; k <= half; ++k) {
            const int left = cv::borderInterpolate(-k, width, cv::BORDER_REFLECT_101);
            const int right = cv::borderInterpolate(width - 1 + k, width, cv::BORDER_REFLECT_101);
            std::memcpy(&padded_[(half - k) * channels], row + left * channels, channels);
            std::memcpy(&padded_[(half + width - 1 + k) * channels], row + right * channels,
                        channels);
        }
        row_taps(padded_.data(), rows_.ptr<uint16_t>(y), width * channels, taps_);
    }
}

__attribute__((target_clones("avx2", "default"))) static void
column_taps(const uint16_t *const *rows, uchar *__restrict out, int values, const int *taps) {
    const uint32_t t0 = taps[0], t1 = taps[1], t2 = taps[2], t3 = taps[3], t4 = taps[4],
                   t5 = taps[5];
    const uint16_t *__restrict r0 = rows[0], *__restrict r1 = rows[1], *__restrict r2 = rows[2],
                               *__restrict r3 = rows[3], *__restrict r4 = rows[4],
                               *__restrict r5 = rows[5], *__restrict r6 = rows[6],
                               *__restrict r7 = rows[7], *__restrict r8 = rows[8],
                               *__restrict r9 = rows[9], *__restrict r10 = rows[10];
    for (int i = 0; i < values; ++i) {
        const uint32_t sum = t0 * (uint32_t(r0[i]) + r10[i]) + t1 * (uint32_t(r1[i]) + r9[i]) +
                             t2 * (uint32_t(r2[i]) + r8[i]) + t3 * (uint32_t(r3[i]) + r7[i]) +
                             t4 * (uint32_t(r4[i]) + r6[i]) + t5 * uint32_t(r5[i]);
        // At most 255 * 256 * 256: the shifted sum always fits a byte.
        out[i] = static_cast<uchar>((sum + (1u << 15)) >> 16);
    }
}

void FieldBlur::column_pass(cv::Mat &dst) const {
    const int height = rows_.rows;
    const uint16_t *window[kernel_size];
    for (int y = 0; y < height; ++y) {
        for (int k = 0; k < kernel_size; ++k) {
            const int source = cv::borderInterpolate(y - half + k, height, cv::BORDER_REFLECT_101);
            window[k] = rows_.ptr<uint16_t>(source);
        }
        column_taps(window, dst.ptr<uchar>(y), rows_.cols, taps_);
    }
}
