#include "console/page_layers.h"

#include <QDialog>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QMainWindow>
#include <QRegion>

namespace {

// A transparent pane over the page's content: every mouse press, wheel turn and key that
// reaches it ends here. It holds the keyboard while it is up, Tab included, so a clock box
// that had the focus cannot be typed into.
class Glass : public QWidget {
public:
    explicit Glass(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("page_glass"));
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    bool event(QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

} // namespace

PageLayers::PageLayers(QMainWindow *page, const QList<QWidget *> &controls, qreal blur_radius)
    : page_(page), glass_(new Glass(page)), controls_(new QWidget(page)),
      controls_blur_(new QGraphicsBlurEffect()) {
    glass_->setGeometry(page->rect());
    glass_->hide();

    controls_->setObjectName(QStringLiteral("page_controls"));
    QRect area;
    for (const QWidget *control : controls) {
        area |= QRect(control->mapTo(page, QPoint(0, 0)), control->size());
    }
    controls_->setGeometry(area);
    QRegion shape;
    for (QWidget *control : controls) {
        const QPoint at = control->mapTo(page, QPoint(0, 0)) - area.topLeft();
        control->setParent(controls_);
        control->move(at);
        control->show();
        shape |= control->geometry();
    }
    // Clicks between the controls go through to the content beneath.
    controls_->setMask(shape);
    controls_blur_->setBlurRadius(blur_radius);
    controls_blur_->setEnabled(false);
    controls_->setGraphicsEffect(controls_blur_);
    controls_->raise();

    page->installEventFilter(this);
}

void PageLayers::watch(QDialog *dialog, Cover cover) {
    watched_.append({dialog, cover});
    dialog->installEventFilter(this);
    update_cover();
}

bool PageLayers::eventFilter(QObject *watched, QEvent *event) {
    if (watched == page_ && event->type() == QEvent::Resize) {
        glass_->setGeometry(page_->rect());
    } else if (watched != page_ &&
               (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        update_cover();
    }
    return false;
}

void PageLayers::update_cover() {
    Cover cover = Cover::none;
    for (const auto &entry : watched_) {
        if (entry.first->isVisible() && entry.second > cover) {
            cover = entry.second;
        }
    }
    if (cover == cover_) {
        return;
    }
    const bool glass_was_up = cover_ != Cover::none;
    cover_ = cover;
    controls_blur_->setEnabled(cover == Cover::result);
    if (cover != Cover::none && !glass_was_up) {
        QWidget *focus = page_->window()->focusWidget();
        focus_before_ = focus && page_->isAncestorOf(focus) ? focus : nullptr;
        glass_->show();
        glass_->raise();
        controls_->raise();
        glass_->setFocus(Qt::OtherFocusReason);
    } else if (cover == Cover::none) {
        // The keyboard goes back first, so that hiding the glass does not send it elsewhere.
        if (focus_before_) {
            focus_before_->setFocus(Qt::OtherFocusReason);
        } else {
            glass_->clearFocus();
        }
        glass_->hide();
    }
}
