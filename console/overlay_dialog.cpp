#include "console/overlay_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

OverlayDialog::OverlayDialog(std::function<void()> on_dismiss)
    : QDialog(nullptr), on_dismiss_(std::move(on_dismiss)) {}

void OverlayDialog::dismiss() {
    if (on_dismiss_) {
        on_dismiss_();
    }
}

void OverlayDialog::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        dismiss();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OverlayDialog::closeEvent(QCloseEvent *event) {
    // Spontaneous: the window system asked (a window manager's close), not the program.
    if (event->spontaneous()) {
        event->ignore();
        // Queued: while this event is handled the dialog counts as closing, and its own
        // close() inside the action would do nothing.
        QMetaObject::invokeMethod(this, &OverlayDialog::dismiss, Qt::QueuedConnection);
        return;
    }
    QDialog::closeEvent(event);
}
