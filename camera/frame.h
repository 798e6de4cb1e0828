#pragma once

#include <QMetaType>
#include <opencv2/core.hpp>

#include <chrono>
#include <cstdint>

// One decoded camera picture: 8-bit, three channels, blue-green-red, of the picture's size.
// Each frame handed from the capture thread owns its pixels.
using Frame = cv::Mat;

// Milliseconds of the clock that frames are stamped with, which only runs forward; any thread.
inline std::int64_t frame_clock_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Where a frame stands in the camera's stream, stamped by the capture thread as the picture
// arrives. The page may be handed a frame long after it arrived, and not every frame: the
// gaps in the numbers are the pictures it never saw, skipped for newer ones or damaged.
struct FrameStamp {
    long long sequence = 0;      // the picture's number among those received, from 1; 0: none
    std::int64_t arrived_ms = 0; // frame_clock_ms() as it arrived
};

Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(FrameStamp)
