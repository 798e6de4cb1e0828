/*
 * Turns the worker's signals and a repeating timer into one link status. Pictures, damage and
 * faults update the history and then call refresh(), which decides the status anew and signals
 * only changes. The timer calls it too, so that a loss shows even when nothing arrives. Signals
 * still queued when stop() is called find running_ false and change no status.
 */
#include "camera/link_monitor.h"

#include "camera/video_thread.h"

LinkMonitor::LinkMonitor(VideoThread &worker) : worker_(worker) {
    // Queued: both signals come from the worker's thread.
    connect(&worker, &VideoThread::change_pixmap_signal, this, &LinkMonitor::note_picture,
            Qt::QueuedConnection);
    connect(&worker, &VideoThread::picture_damaged, this, &LinkMonitor::note_damaged_picture,
            Qt::QueuedConnection);
    connect(&worker, &VideoThread::link_failed, this, &LinkMonitor::note_fault,
            Qt::QueuedConnection);
    // Only stored here; a later refresh() takes it into the status.
    connect(
        &worker, &VideoThread::sent_elsewhere, this,
        [this](const QString &other) { history_.elsewhere = other; }, Qt::QueuedConnection);
    connect(&refresh_timer_, &QTimer::timeout, this, &LinkMonitor::refresh);
    // Never restarted: only differences between its readings count, so they stay comparable from
    // run to run.
    clock_.start();
}

void LinkMonitor::start(const QString &host) {
    host_ = host;
    running_ = true;
    history_ = {};
    keep_up_.reset();
    tally_ = {};
    // Set directly, not through refresh(), so that status_changed goes out even if the status is
    // the same as before.
    status_ = decide_link_status(history_, clock_.elapsed(), lost_after_ms_);
    refresh_timer_.start(refresh_ms);
    emit status_changed(status_);
}

void LinkMonitor::stop() {
    running_ = false;
    refresh_timer_.stop();
}

void LinkMonitor::note_picture(const Frame &frame) {
    if (!running_) {
        return;
    }
    history_.last_picture_ms = clock_.elapsed();
    history_.fault_since_picture.reset();
    tally_.note(false, clock_.elapsed());
    const QSize size(frame.cols, frame.rows);
    if (size != picture_size_) {
        picture_size_ = size;
        emit picture_size_changed(size);
    }
    refresh();
}

void LinkMonitor::note_damaged_picture() {
    if (!running_) {
        return;
    }
    // Damaged pictures still show that the stream is there: a fault before them is past.
    history_.fault_since_picture.reset();
    tally_.note(true, clock_.elapsed());
    refresh();
}

void LinkMonitor::note_fault(LinkFault fault) {
    if (!running_) {
        return;
    }
    // Stays until the next picture, whole or damaged, and ends the live state at once, without
    // waiting for lost_after_ms_.
    history_.fault_since_picture = fault;
    refresh();
}

void LinkMonitor::refresh() {
    // Read before note() changes it, to tell whether the share moved.
    const std::optional<int> skipped = keep_up_.skipped_percent();
    keep_up_.note(clock_.elapsed(), worker_.frames_received(), worker_.frames_skipped());
    if (keep_up_.skipped_percent() != skipped) {
        emit skipped_percent_changed();
    }
    history_.mostly_damaged = tally_.mostly_damaged(clock_.elapsed());
    const LinkStatus now = decide_link_status(history_, clock_.elapsed(), lost_after_ms_);
    if (now == status_) {
        return;
    }
    const bool was_live = status_.state == LinkState::live;
    const bool is_live = now.state == LinkState::live;
    // Stored before signalling, so that a slot calling status() gets the new one.
    status_ = now;
    emit status_changed(status_);
    // Moving between two states that are not live signals nothing here, so a loss that passes
    // through several faults gives one picture_lost and, later, one picture_back.
    if (was_live && !is_live) {
        lost_ = true;
        emit picture_lost();
    } else if (is_live && lost_) {
        lost_ = false;
        emit picture_back();
    }
}
