#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <cstdint>

class QWidget;

// Hands the X11 close request (WM_DELETE_WINDOW) for the main window to the window's own
// close(), so that it reaches the one shutdown path in closeEvent. Qt drops that request
// while an application-modal dialog (the login box, the help sheet, the result) blocks the
// window: without this the window could not be closed while one is up. Mouse and keyboard
// input are left alone, so the dialogs stay modal for them.
//
// Installs itself on the application for its lifetime; does nothing off X11.
class CloseRequestFilter : public QAbstractNativeEventFilter {
public:
    explicit CloseRequestFilter(QWidget *window);
    ~CloseRequestFilter() override;
    CloseRequestFilter(const CloseRequestFilter &) = delete;
    CloseRequestFilter &operator=(const CloseRequestFilter &) = delete;

    bool nativeEventFilter(const QByteArray &event_type, void *message, long *result) override;

private:
    bool is_close_request_for_window(const void *event) const;

    QPointer<QWidget> window_;
    bool installed_ = false;
    std::uint32_t wm_protocols_ = 0;
    std::uint32_t wm_delete_window_ = 0;
};
