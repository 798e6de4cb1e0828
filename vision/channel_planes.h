#pragma once

#include <opencv2/core.hpp>

// A row of interleaved three-channel pixels split into one row per channel, and back. Inline,
// so that the loops are vectorised for the target of the function that calls them.
inline void split_channels(const uchar *__restrict pixels, int width, uchar *__restrict c0,
                           uchar *__restrict c1, uchar *__restrict c2) {
    for (int x = 0; x < width; ++x) {
        c0[x] = pixels[3 * x];
        c1[x] = pixels[3 * x + 1];
        c2[x] = pixels[3 * x + 2];
    }
}

inline void merge_channels(const uchar *__restrict c0, const uchar *__restrict c1,
                           const uchar *__restrict c2, int width, uchar *__restrict pixels) {
    for (int x = 0; x < width; ++x) {
        pixels[3 * x] = c0[x];
        pixels[3 * x + 1] = c1[x];
        pixels[3 * x + 2] = c2[x];
    }
}
