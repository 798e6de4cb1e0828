#include "camera/video_thread.h"

#include "vision/frame_step.h"
#include "vision/referee.h"

#include <vector>

VideoThread::VideoThread(GameFlags &flags, QObject *parent) : QThread(parent), flags_(flags) {
    // Registered under both names: moc records the signal's argument as "Frame", and
    // queued connections made without explicit types, such as QSignalSpy's, look it up by
    // that name.
    qRegisterMetaType<Frame>();
    qRegisterMetaType<Frame>("Frame");
}

VideoThread::~VideoThread() {
    stop();
}

void VideoThread::start_capture(const QString &stream_address) {
    stream_address_ = stream_address;
    // Armed again, so that a worker stopped before runs on its next start.
    _run_flag = true;
    start();
}

void VideoThread::stop() {
    _run_flag = false;
    wait();
}

void VideoThread::frame_handled() {
    // Only the GUI thread lowers the count and only the worker raises it, so a call with no
    // frame emitted and unhandled is seen as such and gives no token back.
    if (frames_in_flight_ > 0) {
        --frames_in_flight_;
        room_.release();
    }
}

bool VideoThread::wait_for_room() {
    // Waits in short slices so that stop() is seen while the GUI thread is busy.
    while (_run_flag) {
        if (room_.tryAcquire(1, 20)) {
            return true;
        }
    }
    return false;
}

void VideoThread::run() {
    // FFmpeg is named rather than left to the library's choice: other back-ends print the
    // whole address, password included, when the open fails.
    const std::vector<int> timeouts{cv::CAP_PROP_OPEN_TIMEOUT_MSEC, open_timeout_ms,
                                    cv::CAP_PROP_READ_TIMEOUT_MSEC, read_timeout_ms};
    cap.open(stream_address_.toStdString(), cv::CAP_FFMPEG, timeouts);
    while (_run_flag) {
        // Read into a fresh Mat: the previous frame may still wait in the GUI thread's queue.
        Frame frame;
        if (!cap.read(frame)) {
            msleep(failed_read_pause_ms);
            continue;
        }
        if (!wait_for_room()) {
            break;
        }
        ++frames_in_flight_;
        emit change_pixmap_signal(frame);
    }
    cap.release();
}

QPixmap VideoThread::convert_cv_qt(const Frame &frame) {
    if (!frame_step_) {
        frame_step_ = std::make_unique<FrameStep>();
    }
    return frame_step_->run(frame, lower_yellow, upper_yellow, flags_,
                            [this](const BallSighting &sighting) { referee_step(sighting); });
}

void VideoThread::referee_step(const BallSighting &sighting) {
    if (console_) {
        referee::step(*this, flags_, sighting, *console_);
    }
}
