#pragma once

#include <QGraphicsProxyWidget>

// The pages in the scaled window. Redrawn into its cache, a changed part of a page is drawn a
// pixel wider all round: made smaller, the changed rectangle's edges fall within the cache's
// pixels, and the page drawn only up to them left those pixels without the page's colours, a
// faint line round a score after it changed.
class PageProxy : public QGraphicsProxyWidget {
public:
    using QGraphicsProxyWidget::QGraphicsProxyWidget;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
