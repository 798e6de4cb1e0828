#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sounds {

constexpr int sample_rate = 44100;

// One sound of the program: its file name under the collection's prefix and how it is made.
struct Sound {
    const char *file_name;
    std::function<std::vector<int16_t>()> samples;
};

// The whistle at the kick-off, the horn of a goal, the beep of each of the last five seconds
// and the long horn at the end of the match.
std::vector<Sound> all_sounds();

// A RIFF/WAVE file of 16-bit signed mono samples at `sample_rate`.
bool write_wav(const std::string &path, const std::vector<int16_t> &samples);

} // namespace sounds
