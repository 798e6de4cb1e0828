/*
 * Serves one client over its socket, driven by the event loop. Incoming bytes gather until the
 * request head is complete; the request line is then judged, and the client gets a refusal, a web
 * page or the stream. While streaming, each frame sent sets a single-shot timer for the next, so a
 * step that returns without setting it ends the sending. next_frame_ is both the script position
 * and the count of frames sent, while clock_ and schedule_origin_ms_ keep the pace.
 */
#include "tools/camera_sim/stream_connection.h"

#include "tools/camera_sim/scripted_frame.h"

#include <QTcpSocket>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace camera_sim {
namespace {

constexpr int max_request_bytes = 16 * 1024;
const QByteArray boundary = QByteArrayLiteral("vexloframe");
// A client that reads slowly is not sent more than this ahead: frames are delayed, never
// dropped, and the simulator's memory stays bounded.
constexpr qint64 max_unsent_bytes = 256 * 1024;

} // namespace

StreamConnection::StreamConnection(QTcpSocket *socket, const StreamOptions &options)
    : QObject(socket), socket_(socket), options_(options) {
    // The socket is this object's parent, so deleting it deletes the connection too. Connected
    // before the silent case returns, so that silent connections are also cleared away.
    connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
    if (options_.silent) {
        return;
    }
    connect(socket_, &QTcpSocket::readyRead, this, &StreamConnection::read_request);
    frame_timer_.setSingleShot(true);
    frame_timer_.setTimerType(Qt::PreciseTimer);
    connect(&frame_timer_, &QTimer::timeout, this, &StreamConnection::send_due_frame);
    // Bytes that came in before readyRead was connected raise no new signal, so they are looked
    // for once by hand.
    read_request();
}

void StreamConnection::read_request() {
    request_ += socket_->readAll();
    // The head may arrive in pieces; the blank line marks its end. Until then the size limit keeps
    // a client that never sends one from filling memory.
    const int head_end = request_.indexOf("\r\n\r\n");
    if (head_end < 0) {
        if (request_.size() > max_request_bytes) {
            socket_->abort();
        }
        return;
    }
    // Whatever the client sends after its request is of no interest.
    disconnect(socket_, &QTcpSocket::readyRead, this, &StreamConnection::read_request);
    // Reading and discarding keeps later input from piling up in the socket's buffer.
    connect(socket_, &QTcpSocket::readyRead, socket_, [this] { socket_->readAll(); });
    const QByteArray request_line = request_.left(request_.indexOf("\r\n"));
    if (options_.answer_after_ms > 0) {
        QTimer::singleShot(options_.answer_after_ms, this,
                           [this, request_line] { answer(request_line); });
        return;
    }
    answer(request_line);
}

void StreamConnection::answer(const QByteArray &request_line) {
    // The client may have left during the delay before the answer.
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    if (options_.web_page) {
        send_web_page();
        return;
    }
    switch (answer_for(request_line, options_.credentials)) {
    case Answer::stream:
        begin_stream();
        return;
    case Answer::unauthorized:
        refuse("401 Unauthorized", "wrong user or password\n");
        return;
    case Answer::not_found:
        refuse("404 Not Found", "no such page\n");
        return;
    case Answer::not_allowed:
        refuse("405 Method Not Allowed", "only GET is served\n");
        return;
    case Answer::bad_request:
        refuse("400 Bad Request", "not an HTTP request\n");
        return;
    }
}

void StreamConnection::refuse(const QByteArray &status, const QByteArray &text) {
    socket_->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                   QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
    // Closes only after the pending bytes are written, so the client still gets the whole answer.
    socket_->disconnectFromHost();
}

void StreamConnection::send_web_page() {
    const QByteArray page = QByteArrayLiteral(
        "<!DOCTYPE html>\n<html><head><title>Camera</title></head>"
        "<body><p>Live view: <a href=\"/videostream.cgi\">stream</a></p></body></html>\n");
    socket_->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                   QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
    socket_->disconnectFromHost();
}

void StreamConnection::begin_stream() {
    socket_->write(
        "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=" + boundary +
        "\r\nCache-Control: no-cache\r\nPragma: no-cache\r\nConnection: close\r\n\r\n");
    clock_.start();
    schedule_origin_ms_ = 0;
    send_due_frame();
}

void StreamConnection::send_due_frame() {
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    // With hold_after at 100, frames 0 to 99 go out, then the pause comes once. held_ lets the
    // next call pass, since next_frame_ is still 100 then.
    if (options_.hold_after && next_frame_ >= *options_.hold_after && !held_) {
        held_ = true;
        // The schedule carries on from the end of the hold, without a burst of late frames.
        frame_timer_.start(options_.hold_ms);
        return;
    }
    if (options_.close_after && next_frame_ >= *options_.close_after) {
        socket_->disconnectFromHost();
        return;
    }
    // No timer is set here, so nothing calls this again, while the socket stays open.
    if (options_.stall_after && next_frame_ >= *options_.stall_after) {
        return;
    }
    if (socket_->bytesToWrite() > max_unsent_bytes) {
        // next_frame_ is not advanced, so the same frame is tried again one period later, 40 ms at
        // 25 frames a second.
        frame_timer_.start(static_cast<int>(std::ceil(1000.0 / options_.fps)));
        return;
    }
    const QByteArray jpeg = frame_bytes(next_frame_);
    socket_->write("--" + boundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                   QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg + "\r\n");
    ++next_frame_;
    emit frames_sent(next_frame_);
    // A receiver of frames_sent may have closed the connection by now.
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        schedule_next_frame();
    }
}

QByteArray StreamConnection::frame_bytes(long long index) {
    const auto every = [index](const std::optional<long long> &period) {
        // Indexes count from 0, so a period of 5 picks frames 4, 9, 14: the fifth of each five.
        return period && index % *period == *period - 1;
    };
    // The camera sends the frame before once more in place of this one.
    if (every(options_.repeat_every) && !last_jpeg_.isEmpty()) {
        return last_jpeg_;
    }
    cv::Mat picture = scripted_frame(options_.script, index, options_.filming);
    if (picture.cols != options_.width || picture.rows != options_.height) {
        cv::resize(picture, picture, cv::Size(options_.width, options_.height), 0, 0,
                   cv::INTER_AREA);
    }
    last_jpeg_ = encode_jpeg(picture);
    if (every(options_.damaged_every)) {
        // With a period of 10, frames 9, 19 and 29 give nth 0, 1 and 2: cut off, corrupt, garbage;
        // frame 39 starts over. This relies on the order and number of the Damage values.
        const long long nth = index / *options_.damaged_every;
        return damage_jpeg(last_jpeg_, static_cast<Damage>(nth % 3));
    }
    return last_jpeg_;
}

void StreamConnection::schedule_next_frame() {
    const double period_ms = 1000.0 / options_.fps;
    const double now_ms = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    double due_ms = schedule_origin_ms_ + next_frame_ * period_ms;
    // After a hold-up (a slow client) carry on at the normal rate instead of catching up
    // with a burst.
    if (now_ms - due_ms > period_ms) {
        // At 25 frames a second frame 10 is due at 400 ms. If it is only scheduled at 500 ms, the
        // origin moves to 100, the frame goes out at once and frame 11 is due at 540.
        schedule_origin_ms_ = now_ms - next_frame_ * period_ms;
        due_ms = now_ms;
    }
    // Rounded up so that a frame is not sent early. Due times are counted from the origin, so the
    // rounding does not add up over many frames.
    frame_timer_.start(static_cast<int>(std::max(0.0, std::ceil(due_ms - now_ms))));
}

} // namespace camera_sim
