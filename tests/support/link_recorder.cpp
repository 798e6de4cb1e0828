/*
 * Turns a link monitor's signals into values a test can compare: the sequence of states, and the
 * moments of first going live and of losing and regaining the picture, in milliseconds on one
 * clock started with the recorder. Beside it stand the state names for failure messages, a set of
 * short limits, and the start of a capture.
 */
#include "tests/support/link_recorder.h"

#include "camera/stream_address.h"

#include <QStringList>

const char *state_name(LinkState state) {
    switch (state) {
    case LinkState::live:
        return "live";
    case LinkState::connecting:
        return "connecting";
    case LinkState::nobody_there:
        return "nobody there";
    case LinkState::sends_nothing:
        return "sends nothing";
    case LinkState::login_refused:
        return "login refused";
    case LinkState::not_camera:
        return "not a camera";
    case LinkState::picture_lost:
        return "picture lost";
    case LinkState::sent_elsewhere:
        return "sent elsewhere";
    case LinkState::damaged:
        return "damaged";
    }
    // Without a default case the compiler can warn when a new state lacks a name; this line serves
    // values outside the enumeration.
    return "?";
}

LinkRecorder::LinkRecorder(const LinkMonitor &monitor) {
    clock_.start();
    connect(&monitor, &LinkMonitor::status_changed, this, [this](const LinkStatus &status) {
        // Only changes are kept: live, live, damaged, live is stored as live, damaged, live.
        if (states.isEmpty() || states.last() != status.state) {
            states << status.state;
        }
        // Later returns to live leave the first time as it is.
        if (status.state == LinkState::live && !first_live_ms) {
            first_live_ms = clock_.elapsed();
        }
    });
    connect(&monitor, &LinkMonitor::picture_lost, this, [this] { lost_ms << clock_.elapsed(); });
    connect(&monitor, &LinkMonitor::picture_back, this, [this] { back_ms << clock_.elapsed(); });
}

QString LinkRecorder::states_text() const {
    QStringList names;
    for (const LinkState state : states) {
        names << QString::fromLatin1(state_name(state));
    }
    return names.join(QStringLiteral(" > "));
}

LinkLimits quick_link_limits() {
    // Limits not set below keep the defaults of LinkLimits.
    LinkLimits limits;
    limits.open_ms = 4000;
    limits.stall_ms = 2500;
    limits.picture_lost_after_ms = 1000;
    limits.first_pause_ms = 100;
    limits.longest_pause_ms = 800;
    return limits;
}

void LinkCapture::start() {
    // The host is read at this moment, so it must be set before start().
    worker.start_capture(
        build_stream_address(host, QStringLiteral("plork"), QStringLiteral("plork")));
}
