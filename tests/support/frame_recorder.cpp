/*
 * Gathers what a capture worker emits: record() appends the index read from each picture and the
 * worker's own stamp to two lists that stay equally long. Frames are handed back to the worker at
 * once or later through hand_back(), which lets a test hold them. The order checks only read the
 * gathered indices.
 */
#include "tests/support/frame_recorder.h"

#include "camera/video_thread.h"
#include "tools/camera_sim/frame_stamp.h"

#include <QStringList>

FrameRecorder::FrameRecorder(VideoThread &worker, bool hands_back)
    : worker_(worker), hands_back_(hands_back) {
    // The stamp lies below the field region.
    worker_.set_whole_pictures(true);
    // Queued delivery runs record() in the recorder's own thread, so the lists need no lock, but
    // nothing is recorded unless that thread's event loop runs.
    connect(&worker_, &VideoThread::change_pixmap_signal, this, &FrameRecorder::record,
            Qt::QueuedConnection);
}

bool FrameRecorder::in_order() const {
    for (int at = 0; at < indices_.size(); ++at) {
        if (indices_[at] < 0 || (at > 0 && indices_[at] <= indices_[at - 1])) {
            return false;
        }
    }
    return true;
}

QString FrameRecorder::indices_text() const {
    QStringList texts;
    for (const qint64 index : indices_) {
        texts << QString::number(index);
    }
    return texts.join(QLatin1Char(' '));
}

std::optional<QList<int>> FrameRecorder::runs_from_zero() const {
    QList<int> runs;
    for (int at = 0; at < indices_.size(); ++at) {
        // Indices 0 1 2 0 1 give the runs 3 and 2. A first index other than 0 gives nothing, so
        // last() is never called on an empty list.
        if (indices_[at] == 0) {
            runs << 1;
        } else if (at > 0 && indices_[at] > indices_[at - 1]) {
            ++runs.last();
        } else {
            return std::nullopt;
        }
    }
    return runs;
}

void FrameRecorder::hand_back(int count) {
    for (int n = 0; n < count; ++n) {
        worker_.frame_handled();
    }
}

void FrameRecorder::record(const Frame &frame, const FrameStamp &stamp) {
    const std::optional<std::uint32_t> index = camera_sim::read_frame_index(frame);
    indices_ << (index ? static_cast<qint64>(*index) : -1);
    stamps_ << stamp;
    if (hands_back_) {
        worker_.frame_handled();
    }
}
