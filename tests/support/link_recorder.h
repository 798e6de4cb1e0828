#pragma once

#include "camera/link_monitor.h"
#include "camera/video_thread.h"
#include "common/match_state.h"
#include "tests/support/frame_recorder.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

const char *state_name(LinkState state);

// What a link monitor reported, and when, counted from the recorder's creation.
class LinkRecorder : public QObject {
public:
    explicit LinkRecorder(const LinkMonitor &monitor);

    // The states told, one after another, as "connecting > live".
    QString states_text() const;

    QList<LinkState> states; // each change of state once
    QList<qint64> lost_ms;
    QList<qint64> back_ms;
    std::optional<qint64> first_live_ms;

private:
    QElapsedTimer clock_;
};

// The link's limits for tests that watch a camera fail and recover: about a third of the
// program's, with the same order (stall past the picture-lost moment, open past the stall),
// and room left for a loopback camera on a loaded machine.
LinkLimits quick_link_limits();

// One capture worker streaming from the simulated camera at `host` with the default
// credentials, every frame handed back at once as the game page does.
struct LinkCapture {
    explicit LinkCapture(const QString &host, const LinkLimits &limits = quick_link_limits())
        : host(host) {
        worker.set_link_limits(limits);
    }
    void start();

    QString host;
    VideoThread worker;
    FrameRecorder frames{worker, true};
    LinkRecorder link{worker.link_monitor()};
};

Q_DECLARE_METATYPE(LinkState)
