#include "console/live_picture_painter.h"

#include "console/raster_room.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>

LivePicturePainter::LivePicturePainter(QLabel *label) : QObject(label), label_(label) {
    label_->installEventFilter(this);
}

bool LivePicturePainter::show_source_picture() {
    if (!source_.fits || !source_.fits(label_->size()) ||
        label_->contentsRect() != label_->rect()) {
        return false;
    }
    showing_source_ = true;
    label_->update();
    return true;
}

void LivePicturePainter::show_pixmap(const QPixmap &picture) {
    showing_source_ = false;
    label_->setPixmap(picture);
}

void LivePicturePainter::keep_as_pixmap() {
    if (showing_source_) {
        show_pixmap(source_.picture());
    }
}

QPixmap LivePicturePainter::shown_picture() const {
    return showing_source_ ? source_.picture() : label_->pixmap(Qt::ReturnByValue);
}

bool LivePicturePainter::draw_source_into_device(QPainter &painter) const {
    const RasterRoom room = raster_room(painter, label_->rect());
    return room.corner && source_.draw_into(label_->size(), room.corner, room.bytes_per_line);
}

bool LivePicturePainter::eventFilter(QObject *watched, QEvent *event) {
    if (watched != label_ || event->type() != QEvent::Paint) {
        return false;
    }
    if (showing_source_) {
        label_->setAttribute(Qt::WA_OpaquePaintEvent, true);
        QPainter painter(label_);
        if (!draw_source_into_device(painter)) {
            painter.drawPixmap(0, 0, source_.picture());
        }
        return true;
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
    QPainter painter(label_);
    painter.drawPixmap(0, 0, picture);
    return true;
}
