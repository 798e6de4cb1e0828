#pragma once

#include <QGraphicsObject>
#include <QPainter>
#include <QRectF>

class LivePicturePainter;
class PictureCover;
class QRegion;
class QTransform;
class QWidget;

// The game page's live picture, sharp or blurred behind the cards, painted beneath the page in
// a scene that shows the page through a proxy with a cache of its own. The live label and the
// cards' layer leave transparent holes in the page for it, so a camera frame repaints this
// item's rectangle alone and the page's cache is not drawn again for it; the controls, the
// notes and the cards over the picture still lie above it in the page.
//
// A new picture asks the views to repaint its rectangle on screen, no more. While nothing of
// the page lies over the picture, the page's cache holds nothing but the hole there, and the
// view can paint the picture alone (`paint_alone`) instead of copying that hole over it too.
class PictureBeneath : public QGraphicsObject {
    Q_OBJECT
public:
    // `proxied`: the widget the proxy holds, at the scene's origin, whose coordinates are the
    // scene's. Tells `label` and `cover` to leave their pictures to this item.
    PictureBeneath(LivePicturePainter &label, PictureCover &cover, QWidget *proxied);

    // Whether the item paints every pixel of its rectangle now.
    bool opaque() const;

    // Paints the picture alone onto `device`, a view's viewport, when `region` (in the
    // device's pixels) lies within the whole pixels the picture covers there and nothing of
    // the page is drawn over it: then that is all the view would draw. False, drawing nothing,
    // otherwise. `to_device`: the view's transform from the scene; `hints` its render hints.
    bool paint_alone(QPaintDevice &device, const QTransform &to_device, QPainter::RenderHints hints,
                     const QRegion &region) const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF place_of(const QWidget *widget) const;
    // A page's widget over the picture, which the page's cache holds there.
    bool anything_over_picture() const;
    // The label's rectangle, which the item covers, again, and a new picture there.
    void take_place();
    void cover_changed(const QRegion &region);
    // `rect` (scene coordinates) is repainted by every view.
    void repaint(const QRectF &rect);

    LivePicturePainter &label_;
    PictureCover &cover_;
    QWidget *proxied_;
    QRectF place_;
};
