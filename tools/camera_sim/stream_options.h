#pragma once

#include "tools/camera_sim/match_script.h"
#include "tools/camera_sim/scripted_frame.h"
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
    // The size of the pictures sent; the scene is drawn at 640 x 480 and scaled to it, as by
    // a camera set to another resolution.
    int width = 640;
    int height = 480;
    // Connections are accepted and never answered.
    bool silent = false;
    // The answer to a request goes out this long after the request came in.
    int answer_after_ms = 0;
    // Every request is answered with a web page instead of the stream.
    bool web_page = false;
    // After this many frames nothing is sent for hold_ms; then the stream goes on with the
    // next frame, as after a hiccup of the camera's network.
    std::optional<long long> hold_after;
    int hold_ms = 5000;
    // After this many frames of any connection the camera goes away as in a reboot: every
    // connection is closed and nothing listens for away_ms. Happens once per run.
    std::optional<long long> drop_after;
    int away_ms = 5000;
    // The robots on the field and what the camera adds to the picture.
    Filming filming;
    // Every Nth frame arrives damaged, in turn cut off, corrupt and no picture at all.
    std::optional<long long> damaged_every;
    // Every Nth frame is the one before it again, byte for byte.
    std::optional<long long> repeat_every;
};

} // namespace camera_sim
