#pragma once

#include "camera/link_limits.h"

// How long the capture worker waits before it opens the stream again. Each failed try
// doubles the pause, up to a ceiling, so that a camera that is off costs little; once
// pictures flow again the next failure starts from the shortest pause.
class ReconnectPolicy {
public:
    explicit ReconnectPolicy(const LinkLimits &limits = {})
        : first_ms_(limits.first_pause_ms), longest_ms_(limits.longest_pause_ms),
          next_ms_(first_ms_) {}

    // The pause before the next try.
    int next_pause_ms();
    void pictures_flowing() { next_ms_ = first_ms_; }

private:
    int first_ms_;
    int longest_ms_;
    int next_ms_;
};
