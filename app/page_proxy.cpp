#include "app/page_proxy.h"

#include <QStyleOptionGraphicsItem>

void PageProxy::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) {
    // The cache's own clip keeps the drawing to the pixels that changed.
    QStyleOptionGraphicsItem wider(*option);
    wider.exposedRect = option->exposedRect.adjusted(-1, -1, 1, 1);
    QGraphicsProxyWidget::paint(painter, &wider, widget);
}
