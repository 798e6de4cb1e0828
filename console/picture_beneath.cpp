#include "console/picture_beneath.h"

#include "console/live_picture_painter.h"
#include "console/picture_cover.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QRegion>

PictureBeneath::PictureBeneath(LivePicturePainter &label, PictureCover &cover, QWidget *proxied)
    : label_(label), cover_(cover), proxied_(proxied) {
    // Beneath the proxy, which lies at 0.
    setZValue(-1);
    place_ = place_of(label_.label());
    connect(&label_, &LivePicturePainter::changed, this, &PictureBeneath::take_place);
    connect(&cover_, &PictureCover::behind_changed, this, &PictureBeneath::cover_changed);
    label_.paint_beneath();
    cover_.paint_beneath();
}

bool PictureBeneath::opaque() const {
    return cover_.isVisible() || label_.painted_beneath();
}

bool PictureBeneath::paint_alone(QPaintDevice &device, const QTransform &to_device,
                                 QPainter::RenderHints hints, const QRegion &region) const {
    if (cover_.isVisible() || !label_.painted_beneath()) {
        return false;
    }
    // Pixels the picture covers only in part show the page's edge of the hole as well.
    const QRectF on_device = to_device.mapRect(place_);
    const QRect whole = on_device.toRect();
    if (QRectF(whole) != on_device || !(region - whole).isEmpty() || anything_over_picture()) {
        return false;
    }
    QPainter painter(&device);
    painter.setRenderHints(hints);
    painter.setWorldTransform(to_device);
    label_.paint(painter, place_);
    return true;
}

bool PictureBeneath::anything_over_picture() const {
    const QLabel *label = label_.label();
    const auto shows = [](const QObject *object) {
        // Looked at for every frame: the widget flag, not a cast through the meta-objects.
        if (!object->isWidgetType()) {
            return false;
        }
        const auto *widget = static_cast<const QWidget *>(object);
        return widget->isVisible() && !widget->isWindow();
    };
    for (const QObject *child : label->children()) {
        if (shows(child)) {
            return true;
        }
    }
    // Widgets raised above the label, or above one of its parents, within the page.
    const QRectF picture = place_of(label);
    for (const QWidget *below = label; below != proxied_; below = below->parentWidget()) {
        const QObjectList &siblings = below->parentWidget()->children();
        for (int i = siblings.indexOf(const_cast<QWidget *>(below)) + 1; i < siblings.size(); ++i) {
            if (shows(siblings[i]) &&
                place_of(static_cast<const QWidget *>(siblings[i])).intersects(picture)) {
                return true;
            }
        }
    }
    return false;
}

QRectF PictureBeneath::boundingRect() const {
    return place_;
}

void PictureBeneath::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
    // The cards' layer lies over the label and hides it while it shows.
    if (cover_.isVisible()) {
        cover_.paint(*painter, place_of(&cover_));
    } else {
        label_.paint(*painter, place_);
    }
}

QRectF PictureBeneath::place_of(const QWidget *widget) const {
    return QRectF(widget->mapTo(proxied_, QPoint(0, 0)), widget->size());
}

void PictureBeneath::take_place() {
    const QRectF place = place_of(label_.label());
    if (place != place_) {
        prepareGeometryChange();
        place_ = place;
    }
    repaint(place_);
}

void PictureBeneath::cover_changed(const QRegion &region) {
    const QPointF corner = place_of(&cover_).topLeft();
    for (const QRect &part : region) {
        repaint(QRectF(part).translated(corner));
    }
}

void PictureBeneath::repaint(const QRectF &rect) {
    if (!scene()) {
        return;
    }
    // Straight to the views: the item keeps no picture of its own for the scene to bring up to
    // date, and the scene would add a pixel all round, which the page's cache would then draw.
    for (QGraphicsView *view : scene()->views()) {
        view->viewport()->update(view->viewportTransform().mapRect(rect).toAlignedRect());
    }
}
