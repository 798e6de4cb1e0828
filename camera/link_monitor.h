#pragma once

#include "camera/frame.h"
#include "camera/keep_up_meter.h"
#include "camera/link_fault.h"
#include "camera/link_limits.h"
#include "camera/link_status.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

class VideoThread;

// Follows one capture worker in the GUI thread and keeps what the operator is told about
// the camera link: the worker's pictures and failed tries go in, the status and the moments
// the picture is lost and back come out.
class LinkMonitor : public QObject {
    Q_OBJECT
public:
    // How often the lost decision and its count of seconds are brought up to date.
    static constexpr int refresh_ms = 200;

    explicit LinkMonitor(VideoThread &worker);

    // From the worker's start to its stop; outside that nothing is signalled. `host` is the
    // camera's, for the operator's words.
    void start(const QString &host);
    void stop();

    const QString &host() const { return host_; }
    // Between start and stop.
    bool is_running() const { return running_; }

    // LinkLimits::picture_lost_after_ms; before start().
    void set_picture_lost_after_ms(int ms) { lost_after_ms_ = ms; }

    const LinkStatus &status() const { return status_; }
    // The size of the latest picture; empty before the first.
    QSize picture_size() const { return picture_size_; }
    // The share of the camera's pictures skipped while this computer cannot keep up with
    // them; nothing while it does.
    std::optional<int> skipped_percent() const { return keep_up_.skipped_percent(); }
    // Pictures that arrived damaged since the start, neither shown nor refereed.
    long long damaged_pictures() const { return tally_.damaged_count(); }

signals:
    void status_changed(const LinkStatus &status);
    // The live picture is gone (no picture for a while, or the stream failed), and back
    // after such a loss. The first picture of a run is not "back".
    void picture_lost();
    void picture_back();
    void picture_size_changed(const QSize &size);
    void skipped_percent_changed();

private:
    void note_picture(const Frame &frame);
    void note_damaged_picture();
    void note_fault(LinkFault fault);
    void refresh();

    const VideoThread &worker_;
    QString host_;
    LinkHistory history_;
    KeepUpMeter keep_up_;
    DamageTally tally_;
    LinkStatus status_;
    QSize picture_size_;
    QElapsedTimer clock_;
    QTimer refresh_timer_;
    int lost_after_ms_ = LinkLimits{}.picture_lost_after_ms;
    bool running_ = false;
    bool lost_ = false;
};
