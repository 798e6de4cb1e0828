#pragma once

#include <QRect>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

struct _XDisplay;

// The moments the X server reports new pixels inside one rectangle of a window (the live
// picture): the end of the socket-to-screen path. Its own X connection and thread, blocked
// on the server until an event comes.
class WindowDamage {
public:
    using Clock = std::chrono::steady_clock;

    // `area` in the window's own coordinates.
    WindowDamage(const QString &display, unsigned long window, const QRect &area);
    ~WindowDamage();
    WindowDamage(const WindowDamage &) = delete;
    WindowDamage &operator=(const WindowDamage &) = delete;

    // False when the server has no damage extension or the window cannot be watched.
    bool start();

    // When pixels inside the area changed, in order; several reports of one redraw count
    // once when they arrive together.
    std::vector<Clock::time_point> redraw_times() const;
    long long redraws() const { return redraws_; }

private:
    void listen();

    _XDisplay *display_ = nullptr;
    unsigned long window_;
    QRect area_;
    int event_base_ = 0;
    int stop_pipe_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<long long> redraws_{0};
    mutable std::mutex times_mutex_;
    std::vector<Clock::time_point> redraw_times_;
};
