#include "console/page_blur_effect.h"

#include "console/blur_pixels.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

#include <malloc.h>

namespace {

// How far Qt's blur lets a change reach: it pads what it blurs by three radii.
const int reach = static_cast<int>(std::ceil(3 * PageBlurEffect::radius));
// The picture is blurred at a third of its size (630 x 480 divides evenly), by the same kind
// of exponential fall-off as Qt's blur, with the decay that Qt's blur of radius 11 has there
// once its own halving and enlargement are counted in: side by side with Qt's blur of the
// whole page, 0.61 per small pixel comes closest. Eleven small pixels of room take in what
// spreads within the page blur's own reach. At a fifth of its size thin lines, such as the
// centre circle, show the grid.
constexpr int picture_scale = blur_scale;
constexpr float picture_decay = 0.61f;
constexpr int picture_padding = 11;
static_assert(picture_padding * picture_scale <= 3 * PageBlurEffect::radius,
              "the picture's blur reaches no farther than the page's");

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
// blurred again must be halved in step with the whole page.
QRect even_outward(const QRect &rect) {
    const int left = rect.left() & ~1;
    const int top = rect.top() & ~1;
    return QRect(QPoint(left, top), rect.bottomRight());
}

} // namespace

PageBlurEffect::PageBlurEffect(QWidget *page, QLabel *picture) : page_(page), picture_(picture) {
    setBlurRadius(radius);
}

QRect PageBlurEffect::picture_rect() const {
    return QRect(picture_->mapTo(page_, QPoint(0, 0)), picture_->size());
}

QRect PageBlurEffect::picture_reach() const {
    return picture_rect().adjusted(-reach, -reach, reach, reach);
}

// A widget shown over the picture, such as a note along its edge, may let the picture show
// through: the blur then no longer adds up from the page and the picture apart.
bool PageBlurEffect::something_over_picture() const {
    const QObjectList &siblings = picture_->parentWidget()->children();
    for (int i = siblings.indexOf(picture_) + 1; i < siblings.size(); ++i) {
        const auto *widget = qobject_cast<const QWidget *>(siblings[i]);
        if (widget && widget->isVisible() && widget->geometry().intersects(picture_->geometry())) {
            return true;
        }
    }
    return false;
}

// The live picture when it covers its label exactly, as every camera frame's does, with
// nothing over it, and its sides divide by the scale it is blurred at; otherwise the label is
// blurred as part of the page like any other widget.
QPixmap PageBlurEffect::covering_picture() const {
    const QPixmap picture = picture_->pixmap(Qt::ReturnByValue);
    const bool covers = !picture.isNull() && picture_->hasScaledContents() &&
                        picture.size() == picture_->size() &&
                        picture.width() % picture_scale == 0 &&
                        picture.height() % picture_scale == 0 && !something_over_picture();
    return covers ? picture : QPixmap();
}

void PageBlurEffect::blur_page_around(const QRect &changed) {
    const QRect page = page_->rect();
    // Blurred with room around it, so that only what the crop's own edges leave untouched
    // is kept.
    const QRect kept = changed.adjusted(-reach, -reach, reach, reach) & page;
    const QRect crop = even_outward(kept.adjusted(-reach, -reach, reach, reach)) & page;
    QImage sharp(crop.size(), QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::transparent);
    page_->render(&sharp, QPoint(), QRegion(crop),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (with_hole_) {
        QPainter hole(&sharp);
        hole.setCompositionMode(QPainter::CompositionMode_Clear);
        hole.fillRect(picture_rect().translated(-crop.topLeft()), Qt::transparent);
    }
    const QImage blurred = qt_blur(sharp, radius);
    QPainter into(&page_blur_);
    into.setCompositionMode(QPainter::CompositionMode_Source);
    into.drawImage(kept.topLeft(), blurred, kept.translated(-crop.topLeft()));
}

void PageBlurEffect::blur_picture(const QPixmap &picture) {
    const QSize padded =
        picture.size() / picture_scale + QSize(2 * picture_padding, 2 * picture_padding);
    if (picture_blur_.size() != padded) {
        picture_blur_ = QImage(padded, QImage::Format_ARGB32_Premultiplied);
    }
    picture_blur_.fill(Qt::transparent); // the room the blur spreads into
    shrink_into(picture.toImage().convertToFormat(QImage::Format_RGB32), picture_blur_,
                QPoint(picture_padding, picture_padding), shrink_sums_);
    exponential_blur(picture_blur_, picture_decay, blur_state_, blur_turned_);
    picture_blur_at_ =
        picture_rect().topLeft() - QPoint(picture_padding, picture_padding) * picture_scale;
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

    const QPixmap picture = covering_picture();
    const bool new_picture = !picture.isNull() && picture.cacheKey() != picture_key_;
    if (new_picture) {
        picture_key_ = picture.cacheKey();
        blur_picture(picture);
    }
    // A label that starts or stops covering its rectangle changes the whole page's blur.
    if (page_blur_.size() != page.size() || with_hole_ != !picture.isNull()) {
        with_hole_ = !picture.isNull();
        page_blur_ = QImage(page.size(), QImage::Format_ARGB32_Premultiplied);
        blur_page_around(page);
        // The whole page's blur frees some 20 MB of temporary images, which the heap would
        // otherwise keep for as long as the program runs.
        malloc_trim(0);
    } else {
        // Whatever a new picture does not account for has changed on the page itself.
        const QRect reach = picture_reach();
        for (const QRect &rect : dirty) {
            if (!new_picture || !reach.contains(rect)) {
                blur_page_around(rect);
            }
        }
    }

    const QRect box = dirty.boundingRect();
    if (shown_.size() != box.size()) {
        shown_ = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    }
    if (with_hole_) {
        add_enlarged(page_blur_, picture_blur_, picture_blur_at_, box, shown_, widened_);
    } else {
        QPainter copy(&shown_);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(QPoint(0, 0), page_blur_, box);
    }
    // Over whatever lies beneath the page, as Qt's blur draws its semi-transparent edges.
    painter->drawImage(box.topLeft(), shown_);
}
