#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>

// The frame index, written into the picture below the field as a row of black and white
// blocks that survive JPEG compression, so that a receiver can check order and gaps.
namespace camera_sim {

// Rows of the picture the stamp covers; the program's field region ends far above.
constexpr int stamp_top = 440;
constexpr int stamp_bottom = 479;

// Writes the low 24 bits of `frame_index` and a check byte.
void stamp_frame_index(cv::Mat &picture, std::uint32_t frame_index);

// The index stamped into a decoded 640 x 480 blue-green-red picture, or nothing when the
// picture carries no valid stamp.
std::optional<std::uint32_t> read_frame_index(const cv::Mat &picture);

} // namespace camera_sim
