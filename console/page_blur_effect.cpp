#include "console/page_blur_effect.h"

#include "console/blur_pixels.h"
#include "console/raster_room.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <malloc.h>

namespace {

// How far Qt's blur lets a change reach: it pads what it blurs by three radii.
const int reach = static_cast<int>(std::ceil(3 * PageBlurEffect::radius));
// The page is compared with its last rendering in tiles of this many pixels a side.
constexpr int tile = 16;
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

// Changed rectangles gathered into areas blurred as one: two whose blurs would overlap are
// blurred together, so that no part of the page is blurred twice.
std::vector<QRect> blur_areas(const QRegion &changed) {
    std::vector<QRect> areas(changed.begin(), changed.end());
    const auto blurred = [](const QRect &rect) {
        return rect.adjusted(-2 * reach, -2 * reach, 2 * reach, 2 * reach);
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < areas.size() && !merged; ++i) {
            for (size_t j = i + 1; j < areas.size() && !merged; ++j) {
                if (blurred(areas[i]).intersects(blurred(areas[j]))) {
                    areas[i] |= areas[j];
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    return areas;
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

// The label's size divides by the scale the picture is blurred at, it scales its picture to
// fill itself, and nothing lies over it.
bool PageBlurEffect::picture_blurred_apart() const {
    return picture_->hasScaledContents() && picture_->width() % picture_scale == 0 &&
           picture_->height() % picture_scale == 0 && !something_over_picture();
}

bool PageBlurEffect::takes_small_picture() const {
    return page_->graphicsEffect() == this && isEnabled() && picture_blurred_apart();
}

// The live picture when it covers its label exactly, as every camera frame's display picture
// does, or is a third of its size, and the label lets it be blurred apart; otherwise the label
// is blurred as part of the page like any other widget.
QPixmap PageBlurEffect::covering_picture() const {
    const QPixmap picture = picture_->pixmap(Qt::ReturnByValue);
    const bool fits = !picture.isNull() && (picture.size() == picture_->size() ||
                                            picture.size() * picture_scale == picture_->size());
    return fits && picture_blurred_apart() ? picture : QPixmap();
}

QRegion PageBlurEffect::render_changes(const QRect &area) {
    QImage fresh(area.size(), QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Qt::transparent);
    // The hole where the picture lies stays transparent: the label is not painted at all.
    // What is rendered lands with its bounding rectangle's corner at the offset given.
    const QRegion rendered = with_hole_ ? QRegion(area) - picture_rect() : QRegion(area);
    if (!rendered.isEmpty()) {
        page_->render(&fresh, rendered.boundingRect().topLeft() - area.topLeft(), rendered,
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // Tile by tile against the page as rendered before; each row of tiles gives runs of
    // changed tiles, in the order a region keeps its rectangles.
    std::vector<QRect> changed;
    const auto row_bytes = 4 * static_cast<size_t>(area.width());
    const auto fresh_row = [&](int y) { return fresh.constScanLine(y); };
    // The area's corner in the kept page, found once: scanLine() checks for sharing each call.
    uchar *const kept_corner = page_sharp_.scanLine(area.y()) + 4 * area.x();
    const qsizetype kept_line = page_sharp_.bytesPerLine();
    const auto kept_row = [&](int y) { return kept_corner + y * kept_line; };
    for (int top = 0; top < area.height(); top += tile) {
        const int end = std::min(top + tile, area.height());
        // Rows the same as before across the whole area, as most of a page is, are passed
        // over in one comparison each; the tiles are compared from the first that is not.
        int first = top;
        while (first < end && std::memcmp(fresh_row(first), kept_row(first), row_bytes) == 0) {
            ++first;
        }
        if (first == end) {
            continue;
        }
        const int run_start = static_cast<int>(changed.size());
        for (int left = 0; left < area.width(); left += tile) {
            const int width = std::min(tile, area.width() - left);
            bool differs = false;
            for (int y = first; y < end && !differs; ++y) {
                differs = std::memcmp(fresh_row(y) + 4 * left, kept_row(y) + 4 * left,
                                      4 * static_cast<size_t>(width)) != 0;
            }
            if (!differs) {
                continue;
            }
            const QRect tile_rect(area.x() + left, area.y() + top, width, end - top);
            if (static_cast<int>(changed.size()) > run_start &&
                changed.back().right() + 1 == tile_rect.left()) {
                changed.back().setRight(tile_rect.right());
            } else {
                changed.push_back(tile_rect);
            }
        }
        for (int y = first; y < end; ++y) {
            std::memcpy(kept_row(y), fresh_row(y), row_bytes);
        }
    }
    QRegion region;
    region.setRects(changed.data(), static_cast<int>(changed.size()));
    return region;
}

void PageBlurEffect::blur_page_around(const QRect &changed) {
    const QRect page = page_->rect();
    // Blurred with room around it, so that only what the crop's own edges leave untouched
    // is kept.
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

void PageBlurEffect::blur_picture(const QPixmap &picture) {
    const QSize padded =
        picture_->size() / picture_scale + QSize(2 * picture_padding, 2 * picture_padding);
    if (picture_blur_.size() != padded) {
        picture_blur_ = QImage(padded, QImage::Format_ARGB32_Premultiplied);
    }
    picture_blur_.fill(Qt::transparent); // the room the blur spreads into
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    if (picture.size() == picture_->size()) {
        shrink_into(image, picture_blur_, QPoint(picture_padding, picture_padding), shrink_sums_);
    } else {
        QPainter copy(&picture_blur_);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(QPoint(picture_padding, picture_padding), image);
    }
    exponential_blur(picture_blur_, picture_decay, blur_state_, blur_turned_);
    picture_blur_at_ =
        picture_rect().topLeft() - QPoint(picture_padding, picture_padding) * picture_scale;
}

// The page and the picture, both blurred, composed row by row straight over the window's
// backing store where the painter lets them be: for a camera frame, the picture's rectangle,
// with no image of it made first and then drawn.
bool PageBlurEffect::draw_into_device(QPainter &painter, const QRect &box) {
    const RasterRoom room = raster_room(painter, box);
    const bool premultiplied =
        room.format == QImage::Format_RGB32 || room.format == QImage::Format_ARGB32_Premultiplied;
    if (!room.corner || !premultiplied) {
        return false;
    }
    add_enlarged_over(page_blur_, picture_blur_, picture_blur_at_, box, room.corner,
                      room.bytes_per_line, enlarge_, &page_clear_);
    return true;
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
        page_sharp_ = QImage(page.size(), QImage::Format_ARGB32_Premultiplied);
        page_sharp_.fill(Qt::transparent);
        render_changes(page);
        blur_page_around(page);
        page_clear_.area = QRect();
    } else {
        // Whatever a new picture does not account for has changed on the page itself, and
        // only where its pixels did: a dialog that opens repaints the whole page.
        const QRect reach = picture_reach();
        QRegion changed;
        for (const QRect &rect : dirty) {
            if (!new_picture || !reach.contains(rect)) {
                changed += render_changes(rect);
            }
        }
        for (const QRect &rect : blur_areas(changed)) {
            blur_page_around(rect);
            page_clear_.area = QRect(); // found again below
        }
    }
    if (with_hole_ && page_clear_.area != (picture_rect() & page)) {
        page_clear_.find(page_blur_, picture_rect());
    }

    const QRect box = dirty.boundingRect();
    if (with_hole_ && dirty.rectCount() == 1 && draw_into_device(*painter, box)) {
        return;
    }
    if (shown_.size() != box.size()) {
        shown_ = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    }
    if (with_hole_) {
        add_enlarged(page_blur_, picture_blur_, picture_blur_at_, box, shown_, enlarge_,
                     &page_clear_);
    } else {
        QPainter copy(&shown_);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(QPoint(0, 0), page_blur_, box);
    }
    // Over whatever lies beneath the page, as Qt's blur draws its semi-transparent edges.
    painter->drawImage(box.topLeft(), shown_);
}
