#pragma once

#include <QGraphicsProxyWidget>

// The pages in the scaled window. A changed part of a page is drawn again into the window's
// picture of it (the proxy's cache) so that nothing of its edges shows: drawn only up to them,
// their pixels were left without the page's colours, a faint line round a score after it
// changed, at any scale but 1.
class PageProxy : public QGraphicsProxyWidget {
public:
    using QGraphicsProxyWidget::QGraphicsProxyWidget;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
