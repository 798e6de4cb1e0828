#include "console/live_picture_painter.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPaintEngine>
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

// Only where the painter would copy the picture's rows unchanged: a 32-bit image of the
// raster engine, moved but not scaled, fully opaque, and the whole label to be repainted (a
// widget over part of it that Qt leaves out of the repaint must not be painted over).
bool LivePicturePainter::draw_source_into_device(QPainter &painter) const {
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return false;
    }
    auto *device = static_cast<QImage *>(engine->paintDevice());
    const QImage::Format format = device->format();
    const bool plain_format = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                              format == QImage::Format_ARGB32_Premultiplied;
    const QTransform transform = painter.deviceTransform();
    if (!plain_format || !device->isDetached() || device->devicePixelRatio() != 1.0 ||
        transform.type() > QTransform::TxTranslate || painter.opacity() != 1.0 ||
        painter.hasClipping()) {
        return false;
    }
    const QRect room(transform.map(QPoint(0, 0)), label_->size());
    const QRegion clip = engine->systemClip();
    if (!device->rect().contains(room) || (!clip.isEmpty() && !(QRegion(room) - clip).isEmpty())) {
        return false;
    }
    uchar *corner = device->bits() + room.y() * device->bytesPerLine() + 4 * room.x();
    return source_.draw_into(room.size(), corner, device->bytesPerLine());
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
