#include "camera/link_status.h"

namespace {

LinkState state_before_any_picture(const std::optional<LinkFault> &fault) {
    if (!fault) {
        return LinkState::connecting;
    }
    switch (*fault) {
    case LinkFault::nobody_there:
        return LinkState::nobody_there;
    case LinkFault::login_refused:
        return LinkState::login_refused;
    case LinkFault::not_camera:
        return LinkState::not_camera;
    case LinkFault::sent_elsewhere:
        return LinkState::sent_elsewhere;
    case LinkFault::sends_nothing:
    case LinkFault::picture_lost:
        break;
    }
    return LinkState::sends_nothing;
}

// The status for a state named without a count of seconds.
LinkStatus named(LinkState state, const LinkHistory &history) {
    return {state, 0, state == LinkState::sent_elsewhere ? history.elsewhere : QString()};
}

} // namespace

LinkStatus decide_link_status(const LinkHistory &history, std::int64_t now_ms,
                              std::int64_t lost_after_ms) {
    const std::optional<LinkFault> &fault = history.fault_since_picture;
    // Pictures that keep arriving damaged say more than the time since the last whole one.
    if (!fault && history.mostly_damaged) {
        return named(LinkState::damaged, history);
    }
    if (!history.last_picture_ms) {
        return named(state_before_any_picture(fault), history);
    }
    const std::int64_t since_picture_ms = now_ms - *history.last_picture_ms;
    if (!fault && since_picture_ms < lost_after_ms) {
        return {LinkState::live, 0, {}};
    }
    // A refused login, a wrong kind of answer or a redirect needs the operator, so it is
    // named even after pictures have come; anything else is a picture lost on the way.
    if (fault == LinkFault::login_refused || fault == LinkFault::not_camera ||
        fault == LinkFault::sent_elsewhere) {
        return named(state_before_any_picture(fault), history);
    }
    return {LinkState::picture_lost, static_cast<int>(since_picture_ms / 1000), {}};
}

void DamageTally::note(bool damaged, std::int64_t now_ms) {
    if (!first_ms_) {
        first_ms_ = now_ms;
    }
    recent_.push_back({now_ms, damaged});
    while (recent_.front().at_ms <= now_ms - window_ms) {
        recent_.pop_front();
    }
    damaged_count_ += damaged ? 1 : 0;
}

bool DamageTally::mostly_damaged(std::int64_t now_ms) const {
    if (!first_ms_ || now_ms - *first_ms_ < window_ms) {
        return false;
    }
    int damaged = 0;
    int whole = 0;
    for (const Arrival &arrival : recent_) {
        if (arrival.at_ms > now_ms - window_ms) {
            (arrival.damaged ? damaged : whole) += 1;
        }
    }
    return damaged * 5 > (damaged + whole) * 3;
}
