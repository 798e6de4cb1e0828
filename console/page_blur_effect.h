#pragma once

#include <QGraphicsBlurEffect>
#include <QImage>
#include <QPoint>
#include <QRect>

class QLabel;

// The blur behind the overlay dialogs: the page as Qt's own blur of radius 11 shows it,
// blurred once per change instead of whole for every repaint.
//
// A blur adds up: the blurred page is the blurred page with a hole where the live picture
// lies, plus the blurred picture alone. While the picture's label covers its rectangle with
// its pixmap and nothing lies over it, a new camera frame costs the blur of the label alone;
// the page around it is rendered and blurred again only around what else Qt repaints, such
// as the clock. Otherwise the page is blurred as one.
class PageBlurEffect : public QGraphicsBlurEffect {
    Q_OBJECT
public:
    static constexpr qreal radius = 11;

    // `picture` is the live picture label, a descendant of `page`, the widget blurred.
    PageBlurEffect(QWidget *page, QLabel *picture);

protected:
    void draw(QPainter *painter) override;

private:
    bool picture_apart() const;
    QRect picture_rect() const;
    void blur_page_around(const QRect &changed);
    void blur_picture();

    QWidget *page_;
    QLabel *picture_;
    QImage page_sharp_; // the page as rendered for its blur, with the hole while apart
    QImage page_blur_;  // the blurred page, with the same hole
    bool with_hole_ = false;
    QImage picture_blur_; // the label blurred alone, with room for its spread
    QPoint picture_blur_at_;
    qint64 picture_key_ = 0;
};
