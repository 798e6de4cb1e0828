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
    case LinkFault::sends_nothing:
    case LinkFault::picture_lost:
        break;
    }
    return LinkState::sends_nothing;
}

} // namespace

LinkStatus decide_link_status(const LinkHistory &history, std::int64_t now_ms,
                              std::int64_t lost_after_ms) {
    const std::optional<LinkFault> &fault = history.fault_since_picture;
    if (!history.last_picture_ms) {
        return {state_before_any_picture(fault), 0};
    }
    const std::int64_t since_picture_ms = now_ms - *history.last_picture_ms;
    if (!fault && since_picture_ms < lost_after_ms) {
        return {LinkState::live, 0};
    }
    // A refused login or a wrong kind of answer needs the operator, so it is named even
    // after pictures have come; anything else is a picture lost on the way.
    if (fault == LinkFault::login_refused || fault == LinkFault::not_camera) {
        return {state_before_any_picture(fault), 0};
    }
    return {LinkState::picture_lost, static_cast<int>(since_picture_ms / 1000)};
}
