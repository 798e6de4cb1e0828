#include "synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

namespace sounds {
namespace {

constexpr double pi = 3.14159265358979323846;
// Peak of every sound, below full scale so that two playing at once rarely clip.
constexpr double peak = 0.6;

// Rises over `attack` seconds, holds, and falls over `release` seconds to the end.
double envelope(double t, double length, double attack, double release) {
    if (t < attack) {
        return t / attack;
    }
    if (t > length - release) {
        return std::max(0.0, (length - t) / release);
    }
    return 1.0;
}

std::vector<int16_t> to_samples(const std::vector<double> &wave) {
    double loudest = 0;
    for (double v : wave) {
        loudest = std::max(loudest, std::abs(v));
    }
    std::vector<int16_t> samples;
    samples.reserve(wave.size());
    for (double v : wave) {
        samples.push_back(static_cast<int16_t>(std::lround(v / loudest * peak * 32767)));
    }
    return samples;
}

std::vector<double> silence(double seconds) {
    return std::vector<double>(static_cast<size_t>(seconds * sample_rate), 0.0);
}

// A brass-like tone: the harmonics of a sawtooth up to 6 kHz, so that nothing folds back,
// with a slow vibrato of a few cents.
double horn_tone(double phase_cycles, double hz) {
    double value = 0;
    for (int k = 1; k * hz < 6000.0; ++k) {
        value += std::sin(2 * pi * k * phase_cycles) / k;
    }
    return value;
}

// Two horn tones a third apart, as an air horn sounds.
std::vector<double> horn(double length, double low_hz, double high_hz, double release) {
    std::vector<double> wave = silence(length);
    double low_phase = 0;
    double high_phase = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / sample_rate;
        const double vibrato = 1 + 0.004 * std::sin(2 * pi * 5.5 * t);
        low_phase += low_hz * vibrato / sample_rate;
        high_phase += high_hz * vibrato / sample_rate;
        wave[i] = (horn_tone(low_phase, low_hz) + 0.8 * horn_tone(high_phase, high_hz)) *
                  envelope(t, length, 0.02, release);
    }
    return wave;
}

// A pea whistle: a high tone warbled by the pea at about 30 Hz, with a breath of noise.
std::vector<int16_t> whistle() {
    constexpr double length = 0.6;
    std::vector<double> wave = silence(length);
    std::mt19937 noise_source(29);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    double phase = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / sample_rate;
        const double warble = std::sin(2 * pi * 31 * t);
        phase += (2900 + 180 * warble) / sample_rate;
        const double tone = std::sin(2 * pi * phase) * (0.75 + 0.25 * warble);
        wave[i] = (tone + 0.08 * noise(noise_source)) * envelope(t, length, 0.01, 0.06);
    }
    return to_samples(wave);
}

std::vector<int16_t> countdown_beep() {
    constexpr double length = 0.15;
    std::vector<double> wave = silence(length);
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / sample_rate;
        wave[i] = (std::sin(2 * pi * 1000 * t) + 0.2 * std::sin(2 * pi * 2000 * t)) *
                  envelope(t, length, 0.005, 0.02);
    }
    return to_samples(wave);
}

void put_le(std::ofstream &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

} // namespace

std::vector<Sound> all_sounds() {
    return {
        {"whistle.wav", whistle},
        {"goal_horn.wav", [] { return to_samples(horn(1.0, 311.1, 392.0, 0.08)); }},
        {"countdown_beep.wav", countdown_beep},
        {"final_horn.wav", [] { return to_samples(horn(1.4, 233.1, 293.7, 0.15)); }},
    };
}

bool write_wav(const std::string &path, const std::vector<int16_t> &samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put_le(out, 36 + data_bytes, 4);
    out.write("WAVEfmt ", 8);
    put_le(out, 16, 4); // format chunk size
    put_le(out, 1, 2);  // PCM
    put_le(out, 1, 2);  // mono
    put_le(out, sample_rate, 4);
    put_le(out, sample_rate * 2, 4); // bytes per second
    put_le(out, 2, 2);               // bytes per frame
    put_le(out, 16, 2);              // bits per sample
    out.write("data", 4);
    put_le(out, data_bytes, 4);
    for (int16_t sample : samples) {
        put_le(out, static_cast<uint16_t>(sample), 2);
    }
    out.close();
    return !out.fail();
}

} // namespace sounds
