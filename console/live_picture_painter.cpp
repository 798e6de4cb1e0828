#include "console/live_picture_painter.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

LivePicturePainter::LivePicturePainter(QLabel *label) : QObject(label), label_(label) {
    label_->installEventFilter(this);
}

void LivePicturePainter::show(const QPixmap &picture) {
    const bool was_beneath = painted_beneath();
    picture_ = picture;
    const bool beneath = painted_beneath();
    if (!beneath) {
        label_->setPixmap(picture_);
    } else if (!was_beneath) {
        // The hole opens: the label is drawn again once, without a picture of its own.
        label_->setPixmap(QPixmap());
    }
    if (beneath || was_beneath) {
        emit changed();
    }
}

void LivePicturePainter::paint_beneath() {
    beneath_ = true;
    show(picture_);
}

bool LivePicturePainter::painted_beneath() const {
    return beneath_ && label_->isVisible() && covers(picture_);
}

void LivePicturePainter::paint(QPainter &painter, const QRectF &target) const {
    if (painted_beneath()) {
        painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
    }
}

bool LivePicturePainter::covers(const QPixmap &picture) const {
    return !picture.isNull() && label_->hasScaledContents() && picture.devicePixelRatio() == 1.0 &&
           picture.size() == label_->size() && label_->contentsRect() == label_->rect();
}

bool LivePicturePainter::eventFilter(QObject *watched, QEvent *event) {
    if (watched != label_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // The hole may open or close, or move.
        if (beneath_) {
            show(picture_);
        }
        return false;
    case QEvent::Paint:
        break;
    default:
        return false;
    }
    if (painted_beneath()) {
        // Not opaque: in a scaled window the hole's edges may fall within pixels, where the
        // page beneath the label still shows in part.
        label_->setAttribute(Qt::WA_OpaquePaintEvent, false);
        QPainter painter(label_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(label_->rect(), Qt::transparent);
        return true;
    }
    const QPixmap shown = label_->pixmap(Qt::ReturnByValue);
    const bool own = covers(shown);
    // Opaque: the widgets beneath are left out of the label's repaints from the next on.
    label_->setAttribute(Qt::WA_OpaquePaintEvent, own);
    if (!own) {
        return false;
    }
    QPainter(label_).drawPixmap(0, 0, shown);
    return true;
}
