#include "console/overlay_dialog.h"

#include <QKeyEvent>

OverlayDialog::OverlayDialog(std::function<void()> on_escape)
    : QDialog(nullptr), on_escape_(std::move(on_escape)) {}

void OverlayDialog::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Cancel)) {
        if (on_escape_) {
            on_escape_();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
