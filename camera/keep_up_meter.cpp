/*
 * Works out the share of skipped pictures from running totals. Each note() compares the totals
 * with the sample before, moves the start and last moment of skipping, and then sets or clears the
 * told share. reset() forgets all of it.
 */
#include "camera/keep_up_meter.h"

#include <cmath>

void KeepUpMeter::note(std::int64_t now_ms, long long received, long long skipped) {
    if (!samples_.empty() && skipped > samples_.back().skipped) {
        last_skip_ms_ = now_ms;
        if (!skipping_since_ms_) {
            skipping_since_ms_ = now_ms;
        }
    }
    samples_.push_back({now_ms, received, skipped});
    // The first sample goes only once the second is old enough to be the base, so the span covers
    // the whole window.
    while (samples_.size() > 2 && samples_[1].at_ms <= now_ms - window_ms) {
        samples_.pop_front();
    }
    if (skipping_since_ms_ && now_ms - last_skip_ms_ >= quiet_after_ms) {
        skipping_since_ms_.reset();
    }
    if (!skipping_since_ms_ || now_ms - *skipping_since_ms_ <= told_after_ms) {
        told_.reset();
        return;
    }
    const Sample &first = samples_.front();
    const long long received_since = received - first.received;
    const long long skipped_since = skipped - first.skipped;
    // 10 skipped of 40 received gives 25.
    told_ = received_since > 0
                ? static_cast<int>(std::lround(100.0 * static_cast<double>(skipped_since) /
                                               static_cast<double>(received_since)))
                : 100;
}

void KeepUpMeter::reset() {
    *this = KeepUpMeter();
}
