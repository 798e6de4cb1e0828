#include "app/close_request_filter.h"

#include <QCoreApplication>
#include <QWidget>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::uint32_t intern_atom(xcb_connection_t *connection, const char *name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) {
        return XCB_ATOM_NONE;
    }
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

CloseRequestFilter::CloseRequestFilter(QWidget *window) : window_(window) {
    if (!QX11Info::isPlatformX11()) {
        return;
    }
    // Qt's own connection, so the atoms are those of the server Qt talks to.
    xcb_connection_t *connection = QX11Info::connection();
    wm_protocols_ = intern_atom(connection, "WM_PROTOCOLS");
    wm_delete_window_ = intern_atom(connection, "WM_DELETE_WINDOW");
    if (wm_protocols_ == XCB_ATOM_NONE || wm_delete_window_ == XCB_ATOM_NONE) {
        return;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
}

CloseRequestFilter::~CloseRequestFilter() {
    if (installed_) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool CloseRequestFilter::nativeEventFilter(const QByteArray &event_type, void *message,
                                           long * /*result*/) {
    if (event_type != "xcb_generic_event_t" || !window_ || !is_close_request_for_window(message)) {
        return false;
    }
    // Taken over in every state, blocked or not, so that a close request always ends the
    // same way. Queued: the close waits for the capture thread, which has no place inside
    // the platform's event dispatch.
    QWidget *window = window_;
    QMetaObject::invokeMethod(
        window, [window] { window->close(); }, Qt::QueuedConnection);
    return true;
}

bool CloseRequestFilter::is_close_request_for_window(const void *event) const {
    const auto *generic = static_cast<const xcb_generic_event_t *>(event);
    // The high bit marks an event sent by another client, as a window manager's request is.
    if ((generic->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto *client = static_cast<const xcb_client_message_event_t *>(event);
    return client->format == 32 && client->type == wm_protocols_ &&
           client->data.data32[0] == wm_delete_window_ &&
           client->window == static_cast<xcb_window_t>(window_->effectiveWinId());
}
