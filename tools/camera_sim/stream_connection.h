#pragma once

#include "tools/camera_sim/stream_options.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace camera_sim {

// One client of the simulated camera: reads its request, then answers with an error or
// streams the script from frame 0 at the configured rate.
class StreamConnection : public QObject {
    Q_OBJECT
public:
    // Takes ownership of `socket`; deletes itself once the client has gone.
    StreamConnection(QTcpSocket *socket, const StreamOptions &options);

signals:
    // After every frame written, with the number written so far.
    void frames_sent(long long frames);

private:
    void read_request();
    void answer(const QByteArray &request_line);
    void refuse(const QByteArray &status, const QByteArray &text);
    void send_web_page();
    void begin_stream();
    void send_due_frame();
    void schedule_next_frame();
    // The bytes sent as frame `index`: the script's picture, damaged or repeated as the
    // options say.
    QByteArray frame_bytes(long long index);

    QTcpSocket *socket_;
    const StreamOptions &options_;
    QByteArray request_;
    QTimer frame_timer_;
    QElapsedTimer clock_;
    long long next_frame_ = 0;
    QByteArray last_jpeg_; // the picture sent last, for a repeat
    bool held_ = false;
    // Frame `next_frame_` is due at schedule_origin_ms_ + next_frame_ * period.
    double schedule_origin_ms_ = 0;
};

} // namespace camera_sim
