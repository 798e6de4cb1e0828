#include "camera/video_thread.h"

#include "camera/jpeg_decoder.h"
#include "camera/link_monitor.h"
#include "camera/reconnect_policy.h"
#include "camera/stream_link.h"
#include "vision/ball_detector.h"

#include <QUrl>

#include <chrono>
#include <optional>

VideoThread::VideoThread(QObject *parent) : QThread(parent) {
    // Registered under both names: moc records the signal's argument as "Frame", and
    // queued connections made without explicit types, such as QSignalSpy's, look it up by
    // that name.
    qRegisterMetaType<Frame>();
    qRegisterMetaType<Frame>("Frame");
    qRegisterMetaType<FrameStamp>();
    qRegisterMetaType<FrameStamp>("FrameStamp");
    qRegisterMetaType<LinkFault>();
    qRegisterMetaType<LinkFault>("LinkFault");
    link_monitor_ = std::make_unique<LinkMonitor>(*this);
}

VideoThread::~VideoThread() {
    stop();
}

void VideoThread::set_link_limits(const LinkLimits &limits) {
    limits_ = limits;
    link_monitor_->set_picture_lost_after_ms(limits.picture_lost_after_ms);
}

void VideoThread::start_capture(const QString &stream_address) {
    set_stream_address(stream_address);
    // Armed again, so that a worker stopped before runs on its next start.
    _run_flag = true;
    link_monitor_->start(QUrl(stream_address).host());
    start();
}

void VideoThread::set_stream_address(const QString &stream_address) {
    {
        const std::lock_guard<std::mutex> lock(address_mutex_);
        stream_address_ = stream_address;
        address_changed_ = true;
    }
    wake_.notify_all();
}

void VideoThread::stop() {
    {
        // Under the lock, so that a pause cannot miss the change between its test and its wait.
        const std::lock_guard<std::mutex> lock(address_mutex_);
        _run_flag = false;
    }
    wake_.notify_all();
    wait();
    {
        // A picture of a stopped run is never shown after it.
        const std::lock_guard<std::mutex> lock(handover_mutex_);
        waiting_ = Frame();
    }
    link_monitor_->stop();
}

void VideoThread::frame_handled() {
    std::unique_lock<std::mutex> lock(handover_mutex_);
    if (frames_in_flight_ == 0) {
        return;
    }
    if (waiting_.empty()) {
        --frames_in_flight_;
        return;
    }
    // One handled, the waiting one on its way: as many in flight as before.
    Frame next = waiting_;
    const FrameStamp stamp = waiting_stamp_;
    waiting_ = Frame();
    lock.unlock();
    emit change_pixmap_signal(next, stamp);
}

void VideoThread::hand_over(const Frame &frame, const FrameStamp &stamp) {
    {
        const std::lock_guard<std::mutex> lock(handover_mutex_);
        if (frames_in_flight_ >= max_frames_in_flight) {
            if (!waiting_.empty()) {
                ++skipped_;
            }
            waiting_ = frame;
            waiting_stamp_ = stamp;
            return;
        }
        ++frames_in_flight_;
    }
    emit change_pixmap_signal(frame, stamp);
}

void VideoThread::run() {
    JpegDecoder decoder;
    ReconnectPolicy policy(limits_);
    while (_run_flag) {
        const LinkFault fault = stream_once(decoder, policy);
        if (!_run_flag) {
            break;
        }
        emit link_failed(fault);
        pause_before_next_try(policy.next_pause_ms());
    }
}

LinkFault VideoThread::stream_once(JpegDecoder &decoder, ReconnectPolicy &policy) {
    StreamLink link(_run_flag);
    if (const std::optional<LinkFault> fault =
            link.open(current_address().toStdString(), limits_.open_ms)) {
        if (*fault == LinkFault::sent_elsewhere) {
            emit sent_elsewhere(QString::fromStdString(link.elsewhere()));
        }
        return *fault;
    }
    long long pictures = 0;
    int undecodable = 0;
    while (_run_flag) {
        const StreamLink::Read read = link.read_part(limits_.stall_ms);
        if (read == StreamLink::Read::refused) {
            return LinkFault::not_camera;
        }
        if (read == StreamLink::Read::ended) {
            break;
        }
        const FrameStamp stamp{++received_, frame_clock_ms()};
        // Live over complete: a picture already followed by newer ones is not worth its
        // decoding, on a processor too slow for all of them.
        if (pictures > 0 && link.newer_parts_waiting()) {
            ++skipped_;
            continue;
        }
        const JpegDecoder::Result decoded =
            decoder.decode(link.part_data(), link.part_size(),
                           whole_pictures_ ? JpegDecoder::whole_picture : full_field_region);
        if (decoded.outcome != JpegDecoder::Outcome::decoded) {
            // Neither shown nor handed to the referee, which would take a grey half or a
            // smear for a frame without the ball; counted for the operator.
            emit picture_damaged();
            // A damaged picture is still a camera's; only parts in a row that are no picture
            // at all tell of something else at the address.
            if (decoded.outcome == JpegDecoder::Outcome::damaged) {
                undecodable = 0;
            } else if (++undecodable >= max_undecodable_in_a_row) {
                return pictures > 0 ? LinkFault::picture_lost : LinkFault::not_camera;
            }
            continue;
        }
        undecodable = 0;
        if (pictures++ == 0) {
            policy.pictures_flowing();
        }
        hand_over(decoded.frame, stamp);
    }
    return pictures > 0 ? LinkFault::picture_lost : LinkFault::sends_nothing;
}

void VideoThread::pause_before_next_try(int pause_ms) {
    std::unique_lock<std::mutex> lock(address_mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(pause_ms),
                   [this] { return !_run_flag || address_changed_; });
    address_changed_ = false;
}

QString VideoThread::current_address() {
    const std::lock_guard<std::mutex> lock(address_mutex_);
    address_changed_ = false;
    return stream_address_;
}
