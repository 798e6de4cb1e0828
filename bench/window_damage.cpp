/*
 * Watches one window through the X damage extension and records when pixels inside a chosen
 * rectangle change. start() asks the server for reports and then leaves the connection to a thread
 * in listen(), which picks out the relevant ones and merges bursts; redraw_times() copies the list
 * under the mutex they share.
 */
#include "bench/window_damage.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Reports closer together than this belong to one redraw: a redraw of the picture is one
// burst of rectangles, and the camera's frames come tens of milliseconds apart.
constexpr auto same_redraw = std::chrono::milliseconds(2);

} // namespace

WindowDamage::WindowDamage(const QString &display, unsigned long window, const QRect &area)
    : display_(XOpenDisplay(display.toLocal8Bit().constData())), window_(window), area_(area) {}

WindowDamage::~WindowDamage() {
    if (thread_.joinable()) {
        const char stop = 's';
        (void)!::write(stop_pipe_[1], &stop, 1);
        // The join comes before the connection is closed below, since listen() may be using it
        // until then.
        thread_.join();
    }
    for (int fd : stop_pipe_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (display_) {
        XCloseDisplay(display_);
    }
}

bool WindowDamage::start() {
    int error_base = 0;
    if (!display_ || !XDamageQueryExtension(display_, &event_base_, &error_base) ||
        ::pipe(stop_pipe_) != 0) {
        return false;
    }
    // Raw rectangles are reported as they are drawn, with no need to subtract damage before the
    // next report.
    XDamageCreate(display_, window_, XDamageReportRawRectangles);
    XSync(display_, False);
    thread_ = std::thread([this] { listen(); });
    return true;
}

std::vector<WindowDamage::Clock::time_point> WindowDamage::redraw_times() const {
    const std::lock_guard<std::mutex> lock(times_mutex_);
    return redraw_times_;
}

void WindowDamage::listen() {
    while (true) {
        pollfd waits[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        ::poll(waits, 2, -1);
        if (waits[1].revents != 0) {
            return;
        }
        const Clock::time_point now = Clock::now();
        bool picture_changed = false;
        // Drains the queue before judging, so a burst gives one time even if only one of its
        // rectangles touches the area.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != event_base_ + XDamageNotify) {
                continue;
            }
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            const QRect changed(damage.area.x, damage.area.y, damage.area.width,
                                damage.area.height);
            picture_changed = picture_changed || changed.intersects(area_);
        }
        if (!picture_changed) {
            continue;
        }
        const std::lock_guard<std::mutex> lock(times_mutex_);
        // Measured from the last recorded time: changes at 0, 1 and 40 ms give two redraws, at 0
        // and 40.
        if (redraw_times_.empty() || now - redraw_times_.back() > same_redraw) {
            redraw_times_.push_back(now);
            ++redraws_;
        }
    }
}
