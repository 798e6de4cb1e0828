#include "console/live_picture_painter.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

LivePicturePainter::LivePicturePainter(QLabel *label) : QObject(label), label_(label) {
    label_->installEventFilter(this);
}

bool LivePicturePainter::eventFilter(QObject *watched, QEvent *event) {
    if (watched != label_ || event->type() != QEvent::Paint) {
        return false;
    }
    const QPixmap picture = label_->pixmap(Qt::ReturnByValue);
    const bool covers = !picture.isNull() && label_->hasScaledContents() &&
                        picture.devicePixelRatio() == 1.0 && picture.size() == label_->size() &&
                        label_->contentsRect() == label_->rect();
    // Opaque: the widgets beneath are left out of the label's repaints from the next on.
    label_->setAttribute(Qt::WA_OpaquePaintEvent, covers);
    if (!covers) {
        return false;
    }
    QPainter(label_).drawPixmap(0, 0, picture);
    return true;
}
