#pragma once

#include "camera/link_fault.h"

#include <QString>

#include <cstdint>
#include <deque>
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
    damaged,        // pictures arrive, but most of them damaged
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
    // Most pictures of the last while arrived damaged (DamageTally).
    bool mostly_damaged = false;
};

// Without a picture for `lost_after_ms` the picture counts as lost, even while the
// connection is kept open in case it delivers again (LinkLimits::picture_lost_after_ms).
LinkStatus decide_link_status(const LinkHistory &history, std::int64_t now_ms,
                              std::int64_t lost_after_ms);

// The pictures that arrived over the last two seconds, whole or damaged (cut off, corrupt or
// not decodable at all), to tell when most of them arrive damaged.
class DamageTally {
public:
    static constexpr std::int64_t window_ms = 2000;

    void note(bool damaged, std::int64_t now_ms);
    // Most pictures of the last two seconds were damaged, more than three in five, and pictures
    // have been counted for at least that long. A stream where every other picture is
    // damaged still gives the referee half its frames: it stays live rather than switching
    // to and fro at the edge.
    bool mostly_damaged(std::int64_t now_ms) const;
    // Damaged pictures since the tally began.
    long long damaged_count() const { return damaged_count_; }

private:
    struct Arrival {
        std::int64_t at_ms;
        bool damaged;
    };
    std::deque<Arrival> recent_;
    std::optional<std::int64_t> first_ms_;
    long long damaged_count_ = 0;
};
