#include "tools/camera_sim/frame_stamp.h"

#include <opencv2/imgproc.hpp>

namespace camera_sim {
namespace {

constexpr int index_bits = 24;
constexpr int check_bits = 8;
constexpr int block_count = index_bits + check_bits;
constexpr int block_width = 20; // 32 blocks across 640 columns
constexpr std::uint32_t index_mask = (1u << index_bits) - 1;

// The check byte is the complement of the three index bytes XORed: any one wrong block, and
// a picture that is all black or all white, fails it.
std::uint32_t with_check(std::uint32_t index) {
    const std::uint32_t low = index & index_mask;
    const std::uint32_t check = ~(low ^ (low >> 8) ^ (low >> 16)) & 0xffu;
    return (low << check_bits) | check;
}

cv::Rect block(int bit) {
    return cv::Rect(bit * block_width, stamp_top, block_width, stamp_bottom - stamp_top + 1);
}

} // namespace

void stamp_frame_index(cv::Mat &picture, std::uint32_t frame_index) {
    const std::uint32_t word = with_check(frame_index);
    for (int bit = 0; bit < block_count; ++bit) {
        const bool set = (word >> (block_count - 1 - bit)) & 1u;
        const cv::Scalar colour = set ? cv::Scalar(255, 255, 255) : cv::Scalar(0, 0, 0);
        cv::rectangle(picture, block(bit), colour, cv::FILLED);
    }
}

std::optional<std::uint32_t> read_frame_index(const cv::Mat &picture) {
    if (picture.type() != CV_8UC3 || picture.cols < block_count * block_width ||
        picture.rows <= stamp_bottom) {
        return std::nullopt;
    }
    std::uint32_t word = 0;
    for (int bit = 0; bit < block_count; ++bit) {
        // Only the block's middle is read: JPEG smears its borders into the neighbours.
        const cv::Rect whole = block(bit);
        const cv::Rect middle(whole.x + 5, whole.y + 10, whole.width - 10, whole.height - 20);
        const cv::Scalar mean = cv::mean(picture(middle));
        const double brightness = (mean[0] + mean[1] + mean[2]) / 3.0;
        word = (word << 1) | (brightness > 127.0 ? 1u : 0u);
    }
    const std::uint32_t index = word >> check_bits;
    if (with_check(index) != word) {
        return std::nullopt;
    }
    return index;
}

} // namespace camera_sim
