#pragma once

#include "camera/link_fault.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

// What the operator is told about the camera link, decided from what the GUI thread has
// seen of it. Plain code, so that every case can be stepped through without a camera.
enum class LinkState {
    live,           // pictures are arriving
    connecting,     // the first try is still under way
    nobody_there,   // nothing at the host takes the connection
    sends_nothing,  // the host takes the connection but sends nothing
    login_refused,  // the camera refused the user ID or password
    not_camera,     // the host answered, but not with camera pictures
    picture_lost,   // pictures came and stopped; the worker is trying again
    sent_elsewhere, // the camera answered with a redirect to another place
};

struct LinkStatus {
    LinkStatus(LinkState state = LinkState::connecting, int lost_seconds = 0,
               QString elsewhere = {})
        : state(state), lost_seconds(lost_seconds), elsewhere(std::move(elsewhere)) {}

    LinkState state = LinkState::connecting;
    // Whole seconds since the last picture, for picture_lost.
    int lost_seconds = 0;
    // Where the camera pointed, for sent_elsewhere.
    QString elsewhere;

    bool operator==(const LinkStatus &other) const {
        return state == other.state && lost_seconds == other.lost_seconds &&
               elsewhere == other.elsewhere;
    }
    bool operator!=(const LinkStatus &other) const { return !(*this == other); }
};

// What has happened on the link so far, in the GUI thread's monotonic milliseconds.
struct LinkHistory {
    std::optional<std::int64_t> last_picture_ms;
    // The fault of the latest try, when it came after the last picture.
    std::optional<LinkFault> fault_since_picture;
    // Where the camera pointed when it last answered with a redirect.
    QString elsewhere;
};

// Without a picture for `lost_after_ms` the picture counts as lost, even while the
// connection is kept open in case it delivers again (LinkLimits::picture_lost_after_ms).
LinkStatus decide_link_status(const LinkHistory &history, std::int64_t now_ms,
                              std::int64_t lost_after_ms);
