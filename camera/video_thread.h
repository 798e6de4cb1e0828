#pragma once

#include "camera/frame.h"
#include "common/match_state.h"
#include "vision/ball_sighting.h"

#include <QPixmap>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <opencv2/videoio.hpp>

#include <atomic>
#include <memory>

class FrameStep;
class RefereeConsole;

// The capture worker. Its thread only opens the stream and hands every decoded frame to
// the GUI thread; the colour band, the referee's memory and the per-frame step live on the
// same object but are used in the GUI thread only.
class VideoThread : public QThread, public WorkerMatchFields {
    Q_OBJECT
public:
    // How long opening the stream or waiting for one frame may take before it counts as
    // failed, so that a dead or stalled camera cannot hold up shutdown for long.
    static constexpr int open_timeout_ms = 3000;
    static constexpr int read_timeout_ms = 3000;
    // Pause after a failed read, so that a camera that is off does not keep a core busy.
    static constexpr int failed_read_pause_ms = 30;
    // Frames emitted but not yet handled by the GUI thread before the worker waits.
    static constexpr int max_frames_in_flight = 4;

    explicit VideoThread(GameFlags &flags, QObject *parent = nullptr);
    ~VideoThread() override;

    // Starts the thread on the given stream address, also after a stop. The address holds the
    // password: it is kept for the open and never printed.
    void start_capture(const QString &stream_address);

    // Clears the run flag and waits until the thread has released the stream. Returns at
    // once when the thread was never started.
    void stop();

    // Called by the receiver, in the GUI thread, once it has handled a frame; lets the
    // worker read on. Calls beyond the frames in flight are ignored.
    void frame_handled();

    // The referee's view of the game page; set by the page that owns the worker.
    void set_console(RefereeConsole *console) { console_ = console; }

    // Per-frame step, GUI thread: detection, overlays, referee, display picture.
    QPixmap convert_cv_qt(const Frame &frame);
    void referee_step(const BallSighting &sighting);

signals:
    void change_pixmap_signal(const Frame &frame);

protected:
    void run() override;

private:
    bool wait_for_room();

    GameFlags &flags_;
    RefereeConsole *console_ = nullptr;
    std::unique_ptr<FrameStep> frame_step_; // working images of convert_cv_qt, GUI thread
    std::atomic<bool> _run_flag{true};
    // One token per frame that may be emitted before the GUI thread has handled it.
    QSemaphore room_{max_frames_in_flight};
    std::atomic<int> frames_in_flight_{0}; // emitted and not yet handled
    QString stream_address_;
    cv::VideoCapture cap;
};
