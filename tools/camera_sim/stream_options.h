#pragma once

#include "tools/camera_sim/match_script.h"
#include "tools/camera_sim/stream_request.h"

#include <optional>

namespace camera_sim {

// How every connection of one simulator run behaves.
struct StreamOptions {
    Credentials credentials{QStringLiteral("plork"), QStringLiteral("plork")};
    Script script = Script::match;
    int fps = 25;
    // After this many frames the connection stays open and nothing more is sent.
    std::optional<long long> stall_after;
    // After this many frames the connection is closed.
    std::optional<long long> close_after;
    // Connections are accepted and never answered.
    bool silent = false;
};

} // namespace camera_sim
