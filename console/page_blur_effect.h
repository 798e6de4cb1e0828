#pragma once

#include "console/blur_pixels.h"

#include <QGraphicsBlurEffect>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <vector>

class QLabel;

// The blur behind the overlay dialogs: the page as Qt's own blur of radius 11 shows it, kept
// piece by piece instead of blurring the whole page for every camera frame.
//
// A blur adds up: the blurred page is the blurred page with a hole where the live picture
// lies, plus the blurred picture alone. The page around the picture is blurred by Qt's own
// blur, and again only around the pixels that changed since its last blur, such as the
// clock's, even when a dialog has come and gone in between; the picture is blurred from a
// copy a third of its size, a difference a blur this wide hardly shows, at a small part of a
// frame's time.
class PageBlurEffect : public QGraphicsBlurEffect {
    Q_OBJECT
public:
    static constexpr qreal radius = 11;

    // `picture` is the live picture label, a descendant of `page`, the widget blurred.
    PageBlurEffect(QWidget *page, QLabel *picture);

    // True while the blur is on the page and would blur a picture a third of the label's size, as
    // DisplayScaler::to_small_pixmap gives, apart from the page: such a picture then costs
    // neither the display picture nor its shrinking. The label paints a small picture
    // scaled up, so it must get a display picture again before the blur goes off.
    bool takes_small_picture() const;

protected:
    void draw(QPainter *painter) override;

private:
    QPixmap covering_picture() const;
    bool picture_blurred_apart() const;
    bool something_over_picture() const;
    QRect picture_rect() const;
    QRect picture_reach() const;
    QRegion render_changes(const QRect &area);
    void blur_page_around(const QRect &changed);
    void blur_picture(const QPixmap &picture);
    bool draw_into_device(QPainter &painter, const QRect &box);

    QWidget *page_;
    QLabel *picture_;
    QImage page_sharp_; // the page as last rendered for its blur, with the same hole
    QImage page_blur_;  // the blurred page; a hole where the picture lies, while it covers it
    bool with_hole_ = false;
    ClearRuns page_clear_; // where the blurred page's hole is clear, within the picture
    QImage picture_blur_;  // the blurred third-size picture, with room for its spread
    QPoint picture_blur_at_;
    // The blur's, the enlargement's and what is drawn: working memory kept from one repaint
    // to the next.
    std::vector<uint16_t> shrink_sums_;
    std::vector<int16_t> blur_state_;
    QImage blur_turned_;
    EnlargeMemory enlarge_;
    QImage shown_;
    qint64 picture_key_ = 0;
};
