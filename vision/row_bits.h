#pragma once

#include <cstdint>
#include <cstring>

// The bits set anywhere in n bytes, sixteen bytes at a time as two words: whether a run of a
// mask row is set at all, or which flags any of its bytes holds.
inline unsigned char bits_in(const unsigned char *bytes, int n) {
    uint64_t words = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        uint64_t low, high;
        std::memcpy(&low, bytes + i, sizeof low);
        std::memcpy(&high, bytes + i + 8, sizeof high);
        words |= low | high;
    }
    for (; i < n; ++i) {
        words |= bytes[i];
    }
    words |= words >> 32;
    words |= words >> 16;
    words |= words >> 8;
    return static_cast<unsigned char>(words);
}
