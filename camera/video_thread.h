#pragma once

#include "camera/frame.h"
#include "camera/link_fault.h"
#include "camera/link_limits.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class JpegDecoder;
class LinkMonitor;
class ReconnectPolicy;

// The capture worker. Its thread only reads the stream and hands decoded frames to the GUI
// thread; after a failed open, a broken or stalled stream or its end it opens the stream
// again by itself until stop.
//
// Live over complete: the worker never waits for the GUI thread, so the camera's pictures
// never pile up in the network's buffers. Once `max_frames_in_flight` frames are on their way
// and not yet handled, the newest decoded frame waits in a slot of its own, and a newer one
// takes its place: the older is skipped, and counted. A picture already followed by two
// newer ones is skipped before decoding. Frames handed over keep the camera's order, and the
// receiver sees every frame it is handed, with its stamp: what it did not see shows in the
// gaps between the stamps' numbers.
class VideoThread : public QThread {
    Q_OBJECT
public:
    // Parts in a row that are no JPEG picture before the stream is taken for something else.
    static constexpr int max_undecodable_in_a_row = 10;
    // Frames emitted but not yet handled by the GUI thread before the newest waits in the slot:
    // the one being handled, so that the next one handed over is the newest there is.
    static constexpr int max_frames_in_flight = 1;

    explicit VideoThread(QObject *parent = nullptr);
    ~VideoThread() override;

    // The link's time limits, the defaults unless set; before start_capture().
    void set_link_limits(const LinkLimits &limits);
    // Frames hold the whole picture rather than the field region alone, the rest black, which
    // is all the page looks at; for tools that read what lies below the field. Any thread.
    void set_whole_pictures(bool whole) { whole_pictures_ = whole; }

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

    // Called by the receiver, in the GUI thread, once it has handled a frame; the frame
    // waiting in the slot, if any, is handed over next. Calls beyond the frames in flight
    // are ignored.
    void frame_handled();

    // The camera's pictures received since construction, and those of them skipped for a
    // newer one, before or after decoding; any thread.
    long long frames_received() const { return received_; }
    long long frames_skipped() const { return skipped_; }

signals:
    void change_pixmap_signal(const Frame &frame, const FrameStamp &stamp);
    // A picture arrived damaged or was no picture at all, and was left out; emitted from the
    // worker's thread.
    void picture_damaged();
    // A try to open or read the stream ended; emitted from the worker's thread.
    void link_failed(LinkFault fault);
    // The camera answered with a redirect to `other` ("host" or "host:port"), which is not
    // followed; emitted just before the try's link_failed.
    void sent_elsewhere(const QString &other);

protected:
    void run() override;

private:
    // Opens the stream once and hands over its pictures until it fails.
    LinkFault stream_once(JpegDecoder &decoder, ReconnectPolicy &policy);
    // From the worker's thread: emits the frame, or leaves it in the slot.
    void hand_over(const Frame &frame, const FrameStamp &stamp);
    void pause_before_next_try(int pause_ms);
    QString current_address();

    std::unique_ptr<LinkMonitor> link_monitor_;
    LinkLimits limits_; // set before the thread starts, read by it
    std::atomic<bool> _run_flag{true};
    std::atomic<bool> whole_pictures_{false};
    // The hand-over, shared with the GUI thread. The slot is filled only while the most
    // frames are in flight, and the count falls only while it is empty: so no frame can be
    // emitted past one waiting there.
    std::mutex handover_mutex_;
    int frames_in_flight_ = 0; // emitted and not yet handled
    Frame waiting_;            // the newest frame not yet emitted; empty when none
    FrameStamp waiting_stamp_;
    std::atomic<long long> received_{0};
    std::atomic<long long> skipped_{0};
    // The address and the wake-up of a pause between tries, shared with the GUI thread.
    std::mutex address_mutex_;
    std::condition_variable wake_;
    QString stream_address_;
    bool address_changed_ = false;
};
