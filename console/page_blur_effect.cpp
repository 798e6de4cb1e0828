#include "console/page_blur_effect.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <cmath>

#include <malloc.h>

namespace {

// How far Qt's blur lets a change reach: it pads what it blurs by three radii.
const int reach = static_cast<int>(std::ceil(3 * PageBlurEffect::radius));

// `image` blurred by Qt's own blur as it blurs a widget: what lies around it counts as
// transparent, and the result has the image's size.
QImage qt_blur(const QImage &image, qreal radius) {
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(image));
    auto *blur = new QGraphicsBlurEffect; // the item owns it
    blur->setBlurRadius(radius);
    item->setGraphicsEffect(blur);
    QImage blurred(image.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::transparent);
    QPainter painter(&blurred);
    scene.render(&painter, QRectF(blurred.rect()), QRectF(image.rect()));
    return blurred;
}

// Even coordinates: Qt's blur halves the image it blurs two pixels by two, and a piece
// blurred apart must be halved in step with the whole page.
QRect even_outward(const QRect &rect) {
    return QRect(QPoint(rect.left() & ~1, rect.top() & ~1), rect.bottomRight());
}

} // namespace

PageBlurEffect::PageBlurEffect(QWidget *page, QLabel *picture) : page_(page), picture_(picture) {
    setBlurRadius(radius);
}

QRect PageBlurEffect::picture_rect() const {
    return QRect(picture_->mapTo(page_, QPoint(0, 0)), picture_->size());
}

// The label paints its pixmap over all of itself, and no widget shown over it, such as a
// note along its edge, lets the page show through.
bool PageBlurEffect::picture_apart() const {
    const QPixmap pixmap = picture_->pixmap(Qt::ReturnByValue);
    if (pixmap.isNull() || pixmap.hasAlpha() || !picture_->hasScaledContents() ||
        picture_->contentsRect() != picture_->rect()) {
        return false;
    }
    const QObjectList &siblings = picture_->parentWidget()->children();
    for (int i = siblings.indexOf(picture_) + 1; i < siblings.size(); ++i) {
        const auto *widget = qobject_cast<const QWidget *>(siblings[i]);
        if (widget && widget->isVisible() && widget->geometry().intersects(picture_->geometry())) {
            return false;
        }
    }
    return true;
}

// Renders the page within `changed` again, leaving the hole where the picture lies
// transparent, and blurs it there with room around it, so that only what the crop's own
// edges leave untouched is kept.
void PageBlurEffect::blur_page_around(const QRect &changed) {
    const QRect page = page_->rect();
    {
        QPainter clear(&page_sharp_);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        clear.fillRect(changed, Qt::transparent);
    }
    const QRegion rendered = with_hole_ ? QRegion(changed) - picture_rect() : QRegion(changed);
    if (!rendered.isEmpty()) {
        // What is rendered lands with its bounding rectangle's corner at the offset given.
        page_->render(&page_sharp_, rendered.boundingRect().topLeft(), rendered,
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    const QRect kept = changed.adjusted(-reach, -reach, reach, reach) & page;
    const QRect crop = even_outward(kept.adjusted(-reach, -reach, reach, reach)) & page;
    const QImage blurred = qt_blur(page_sharp_.copy(crop), radius);
    QPainter into(&page_blur_);
    into.setCompositionMode(QPainter::CompositionMode_Source);
    into.drawImage(kept.topLeft(), blurred, kept.translated(-crop.topLeft()));
    // A blur of much of the page frees some 20 MB of temporary images, which the heap would
    // otherwise keep for as long as the program runs.
    if (2 * crop.width() * crop.height() > page.width() * page.height()) {
        malloc_trim(0);
    }
}

void PageBlurEffect::blur_picture() {
    const QRect area = even_outward(picture_rect().adjusted(-reach, -reach, reach, reach));
    QImage alone(area.size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    picture_->render(&alone, picture_rect().topLeft() - area.topLeft());
    picture_blur_ = qt_blur(alone, radius);
    picture_blur_at_ = area.topLeft();
}

void PageBlurEffect::draw(QPainter *painter) {
    const QRect page = page_->rect();
    // What Qt repaints: the paint engine's system clip, in the page's own coordinates.
    QRegion dirty = painter->paintEngine()->systemClip();
    dirty = dirty.isEmpty() ? QRegion(page) : painter->deviceTransform().inverted().map(dirty);
    dirty &= page;
    if (dirty.isEmpty()) {
        return;
    }

    const bool apart = picture_apart();
    const qint64 key = apart ? picture_->pixmap(Qt::ReturnByValue).cacheKey() : 0;
    const bool new_picture = apart && key != picture_key_;
    picture_key_ = key;
    if (new_picture) {
        blur_picture();
    }
    if (page_blur_.size() != page.size() || with_hole_ != apart) {
        // A label that starts or stops covering its rectangle changes the whole page's blur.
        with_hole_ = apart;
        page_sharp_ = QImage(page.size(), QImage::Format_ARGB32_Premultiplied);
        page_blur_ = QImage(page.size(), QImage::Format_ARGB32_Premultiplied);
        blur_page_around(page);
    } else {
        // Whatever a new picture does not account for has changed on the page itself.
        const QRect picture_reach = picture_rect().adjusted(-reach, -reach, reach, reach);
        QRect changed;
        for (const QRect &rect : dirty) {
            if (!new_picture || !picture_reach.contains(rect)) {
                changed |= rect;
            }
        }
        if (!changed.isEmpty()) {
            blur_page_around(changed);
        }
    }

    // The page and the picture added up, then drawn over whatever lies beneath the page, as
    // Qt's blur draws its semi-transparent edges.
    const QRect box = dirty.boundingRect();
    QImage shown = page_blur_.copy(box);
    if (with_hole_) {
        QPainter add(&shown);
        add.setCompositionMode(QPainter::CompositionMode_Plus);
        add.drawImage(picture_blur_at_ - box.topLeft(), picture_blur_);
    }
    painter->drawImage(box.topLeft(), shown);
}
