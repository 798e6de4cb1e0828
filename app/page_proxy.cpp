#include "app/page_proxy.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

void PageProxy::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) {
    // Into the cache: the scene clips the copy into the cache to the changed pixels itself.
    // Enlarged, the same clip taken back through the scale to the widgets' own coordinates
    // and forth again loses a pixel along some edges.
    if (painter->device()->devType() == QInternal::Pixmap) {
        painter->setClipping(false);
    }
    // Made smaller, the changed rectangle's edges fall within pixels: a pixel more all round
    // draws those pixels whole.
    QStyleOptionGraphicsItem wider(*option);
    wider.exposedRect = option->exposedRect.adjusted(-1, -1, 1, 1);
    QGraphicsProxyWidget::paint(painter, &wider, widget);
}
