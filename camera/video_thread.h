#pragma once

#include "camera/frame.h"
#include "camera/link_fault.h"
#include "camera/link_limits.h"
#include "common/match_state.h"
#include "vision/ball_sighting.h"
#include "vision/frame_step.h"

#include <QPixmap>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class JpegDecoder;
class LinkMonitor;
class ReconnectPolicy;
class RefereeConsole;

// The capture worker. Its thread only reads the stream and hands every decoded frame to
// the GUI thread; after a failed open, a broken or stalled stream or its end it opens the
// stream again by itself until stop. The colour band, the referee's memory and the
// per-frame step live on the same object but are used in the GUI thread only.
class VideoThread : public QThread, public WorkerMatchFields {
    Q_OBJECT
public:
    // Parts in a row that are no JPEG picture before the stream is taken for something else.
    static constexpr int max_undecodable_in_a_row = 10;
    // Frames emitted but not yet handled by the GUI thread before the worker waits.
    static constexpr int max_frames_in_flight = 4;

    explicit VideoThread(GameFlags &flags, QObject *parent = nullptr);
    ~VideoThread() override;

    // The link's time limits, the defaults unless set; before start_capture().
    void set_link_limits(const LinkLimits &limits);

    // Starts the thread on the given stream address, also after a stop. The address holds the
    // password: it is kept for the open and never printed.
    void start_capture(const QString &stream_address);
    // The address for the next try, as after new credentials; a pause between tries ends
    // at once. Any thread.
    void set_stream_address(const QString &stream_address);

    // Clears the run flag and waits until the thread has released the stream. Returns at
    // once when the thread was never started. Any wait on the camera ends at once.
    void stop();

    // What the operator is told about the link, GUI thread.
    LinkMonitor &link_monitor() const { return *link_monitor_; }

    // Frames decoded whole instead of in their field region alone (see Frame), for a receiver
    // that reads pixels outside it. From the next picture on; any thread.
    void set_whole_pictures(bool whole) { whole_pictures_ = whole; }

    // Called by the receiver, in the GUI thread, once it has handled a frame; lets the
    // worker read on. Calls beyond the frames in flight are ignored.
    void frame_handled();

    // The referee's view of the game page; set by the page that owns the worker.
    void set_console(RefereeConsole *console) { console_ = console; }

    // Per-frame step, GUI thread: detection, overlays, referee, display picture (or, asked
    // for, the small picture the blur behind the dialogs works from).
    QPixmap convert_cv_qt(const Frame &frame,
                          FrameStep::Picture picture = FrameStep::Picture::display);
    // The display picture of the last frame stepped, null before the first; GUI thread.
    QPixmap last_picture();
    // The same pixels written straight into 32-bit rows (FrameStep::draw_last_into).
    bool draw_last_picture_into(const QSize &room, uchar *target, qsizetype bytes_per_line);
    bool last_picture_fits(const QSize &room);
    void referee_step(const BallSighting &sighting);

signals:
    void change_pixmap_signal(const Frame &frame);
    // A try to open or read the stream ended; emitted from the worker's thread.
    void link_failed(LinkFault fault);

protected:
    void run() override;

private:
    // Opens the stream once and hands over its pictures until it fails.
    LinkFault stream_once(JpegDecoder &decoder, ReconnectPolicy &policy);
    bool wait_for_room();
    void pause_before_next_try(int pause_ms);
    QString current_address();

    GameFlags &flags_;
    RefereeConsole *console_ = nullptr;
    std::unique_ptr<FrameStep> frame_step_; // working images of convert_cv_qt, GUI thread
    std::unique_ptr<LinkMonitor> link_monitor_;
    LinkLimits limits_; // set before the thread starts, read by it
    std::atomic<bool> _run_flag{true};
    std::atomic<bool> whole_pictures_{false};
    // One token per frame that may be emitted before the GUI thread has handled it.
    QSemaphore room_{max_frames_in_flight};
    std::atomic<int> frames_in_flight_{0}; // emitted and not yet handled
    // The address and the wake-up of a pause between tries, shared with the GUI thread.
    std::mutex address_mutex_;
    std::condition_variable wake_;
    QString stream_address_;
    bool address_changed_ = false;
};
