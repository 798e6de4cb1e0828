#pragma once

#include <cstdint>
#include <deque>
#include <optional>

// Whether this computer keeps up with the camera, from the capture worker's counts of
// pictures received and skipped for newer ones, looked at now and then in the GUI thread.
// Skipping counts as going on while pictures were skipped within the last second; once it
// has gone on for more than two seconds, the share skipped over the last two seconds is
// told, until a second passes with none skipped.
class KeepUpMeter {
public:
    static constexpr std::int64_t told_after_ms = 2000;
    static constexpr std::int64_t quiet_after_ms = 1000;
    static constexpr std::int64_t window_ms = 2000;

    void note(std::int64_t now_ms, long long received, long long skipped);
    // The whole per cent of the pictures skipped, while that is told; nothing otherwise.
    std::optional<int> skipped_percent() const { return told_; }
    void reset();

private:
    struct Sample {
        std::int64_t at_ms;
        long long received;
        long long skipped;
    };
    std::deque<Sample> samples_; // the last window's, oldest first
    std::optional<std::int64_t> skipping_since_ms_;
    std::int64_t last_skip_ms_ = 0;
    std::optional<int> told_;
};
