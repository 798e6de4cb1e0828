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
