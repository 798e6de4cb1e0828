/*
 * Asks an X server about its windows over one Xlib connection, opened when the object is built and
 * closed with it. A connection that failed to open stays a null pointer, which the listing, focus
 * and close-request calls test first and answer with an empty list or false. The title search runs
 * on the listing, so it inherits that answer. Each call queries the server afresh; nothing about
 * windows is kept between calls.
 */
#include "tests/support/x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test_support {

namespace {

QString window_title(Display *display, Window window) {
    XTextProperty property{};
    // A window without a WM_NAME property gets an empty title and still appears in the listing.
    if (!XGetWMName(display, window, &property) || !property.value) {
        return {};
    }
    QString title;
    char **list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted, and errors are negative, so
    // a title with a few odd characters is still used.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && count > 0) {
        title = QString::fromUtf8(list[0]);
        XFreeStringList(list);
    }
    XFree(property.value);
    return title;
}

// Windows of the program come and go while they are looked at; Xlib's default handler
// would end the test at the first BadWindow.
int ignore_errors(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

XWindows::XWindows(const QString &display)
    : display_(XOpenDisplay(display.toLocal8Bit().constData())) {
    // Xlib keeps one error handler for the whole process, so this covers other connections too and
    // stays in place after the object is gone.
    XSetErrorHandler(ignore_errors);
}

XWindows::~XWindows() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

QVector<TopLevelWindow> XWindows::visible_top_levels() const {
    QVector<TopLevelWindow> windows;
    if (!display_) {
        return windows;
    }
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        return windows;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window may go between the query and this look; it is then simply left out.
        if (!XGetWindowAttributes(display_, children[i], &attributes) ||
            attributes.map_state != IsViewable || attributes.c_class != InputOutput) {
            continue;
        }
        windows.push_back({children[i], window_title(display_, children[i]),
                           QRect(attributes.x, attributes.y, attributes.width, attributes.height)});
    }
    // Xlib allocated the array and the caller must free it; it may be null when the root has no
    // children.
    if (children) {
        XFree(children);
    }
    return windows;
}

TopLevelWindow XWindows::find_titled(const QString &title) const {
    for (const TopLevelWindow &window : visible_top_levels()) {
        if (window.title == title) {
            return window;
        }
    }
    return {};
}

bool XWindows::has_focus(unsigned long window) const {
    if (!display_) {
        return false;
    }
    Window focused = 0;
    int revert_to = 0;
    XGetInputFocus(display_, &focused, &revert_to);
    // None and PointerRoot are special focus values, not windows to climb from; the root ends the
    // climb because no program's window lies above it.
    const Window root = DefaultRootWindow(display_);
    // Up from the focused window to the screen: the window itself or one of its ancestors.
    while (focused != None && focused != PointerRoot && focused != root) {
        if (focused == window) {
            return true;
        }
        Window query_root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, focused, &query_root, &parent, &children, &count)) {
            return false;
        }
        if (children) {
            XFree(children);
        }
        focused = parent;
    }
    return false;
}

bool XWindows::send_close_request(unsigned long window) const {
    if (!display_) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    // With format 32 Xlib reads the data as an array of long, even where long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display_, window, False, NoEventMask, &event);
    // XSendEvent only queues the request; the round trip makes the server handle it before this
    // returns.
    XSync(display_, False);
    return sent != 0;
}

} // namespace test_support
