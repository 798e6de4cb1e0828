#pragma once

#include <QRect>
#include <QString>
#include <QVector>

#include <memory>

struct _XDisplay;

namespace test_support {

struct TopLevelWindow {
    unsigned long id = 0;
    QString title;
    QRect geometry; // on the screen; with no window manager, as the program placed it
};

// A client connection to an X server, for looking at a program's windows from outside and
// for sending it what a window manager would.
class XWindows {
public:
    explicit XWindows(const QString &display);
    ~XWindows();
    XWindows(const XWindows &) = delete;
    XWindows &operator=(const XWindows &) = delete;

    // The top-level windows that are mapped and viewable, bottom to top.
    QVector<TopLevelWindow> visible_top_levels() const;
    // The first of them titled `title`, or one with id 0.
    TopLevelWindow find_titled(const QString &title) const;

    // True when the keyboard's focus is on `window` or on a window inside it.
    bool has_focus(unsigned long window) const;

    // A window manager's close request: a WM_PROTOCOLS client message carrying
    // WM_DELETE_WINDOW, sent to `window`. False when it could not be sent.
    bool send_close_request(unsigned long window) const;

private:
    _XDisplay *display_ = nullptr;
};

} // namespace test_support
