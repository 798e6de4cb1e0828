#pragma once

#include "camera/frame.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <optional>

class VideoThread;

// Receives a capture worker's frames in the GUI thread and notes the index the simulated
// camera stamped into each (-1 for a frame without a readable stamp). The worker is set to
// decode whole pictures.
class FrameRecorder : public QObject {
    Q_OBJECT
public:
    // With `hands_back`, every frame is reported handled at once, as the game page does.
    FrameRecorder(VideoThread &worker, bool hands_back);

    const QList<qint64> &indices() const { return indices_; }
    // The capture worker's stamp of each frame, in the order received.
    const QList<FrameStamp> &stamps() const { return stamps_; }
    // True when every frame has a readable stamp and the indices only go up: the camera's
    // order, with no repeat. A picture skipped for a newer one leaves a gap, which is allowed.
    bool in_order() const;
    // The indices as text, for failure messages.
    QString indices_text() const;
    // The lengths of the runs of indices, one per connection, when every run starts at 0
    // (each connection streams the script afresh) and goes on in order; nothing otherwise.
    std::optional<QList<int>> runs_from_zero() const;
    // Reports `count` frames handled, as the game page would after that many frames.
    void hand_back(int count);
    void set_hands_back(bool hands_back) { hands_back_ = hands_back; }

private:
    void record(const Frame &frame, const FrameStamp &stamp);

    VideoThread &worker_;
    bool hands_back_;
    QList<qint64> indices_;
    QList<FrameStamp> stamps_;
};
