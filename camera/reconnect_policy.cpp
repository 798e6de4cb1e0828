/*
 * Returns the stored pause and stores its double, capped, for next time.
 */
#include "camera/reconnect_policy.h"

#include <algorithm>

int ReconnectPolicy::next_pause_ms() {
    const int pause = next_ms_;
    next_ms_ = std::min(next_ms_ * 2, longest_ms_);
    return pause;
}
