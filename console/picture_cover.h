#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QWidget>

class QLabel;
class QPainter;

// The cards of a match (the prompt for the ball, the kick-off, the result) laid over the live
// picture only: a layer over the picture's area that shows the picture blurred, with the open
// card on it, scaled to fit. It is a child of the page, so it moves with the window and no
// window system can close it on its own; every control beside the picture stays sharp and
// takes clicks and keys.
//
// While the view shows the ball mask the layer steps aside: that view is there to check the
// colour band, which a card over it would hide. The cards stay open meanwhile and come back
// with the colour view.
//
// As the live picture's label does, the layer can leave the blurred picture to a window that
// paints it beneath the page (`paint_beneath`): the layer is then a transparent hole with the
// cards on it, and each new frame is told by `behind_changed` instead of redrawing the page.
class PictureCover : public QWidget {
    Q_OBJECT
public:
    // A card picture's size; every card keeps its proportions.
    static constexpr QSize card_picture_size{616, 733};
    // How much of the blurred picture shows above and below a card.
    static constexpr int margin = 16;

    // Lies over `picture`, in the same parent.
    explicit PictureCover(QLabel *picture);

    // Where a card lies within a cover of `area`: as large as the area allows with a margin
    // above and below, centred.
    static QRect card_rect(const QSize &area);

    // A card of the cover, closed; its picture is the style sheet it is given.
    QWidget *add_card(const QString &object_name);
    void open(QWidget *card);
    void close(QWidget *card);
    bool is_open(const QWidget *card) const;
    bool any_open() const;

    // The view shows the ball mask: the layer steps aside, the cards stay open.
    void step_aside(bool aside);

    // The live picture to show blurred behind the cards, from the next repaint.
    void show_behind(const QPixmap &picture);

    // From now on the blurred picture is painted by the caller of `paint`.
    void paint_beneath();
    // Paints the blurred picture into `target`, the layer's place, while the layer shows.
    void paint(QPainter &painter, const QRectF &target) const;

signals:
    // Beneath the page: `region` of the layer (its own coordinates) shows a new picture, or
    // all of it, when the layer came or went.
    void behind_changed(const QRegion &region);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void update_shown();
    void paint_blurred(QPainter &painter, const QRectF &target) const;

    QList<QWidget *> cards_;
    bool stepped_aside_ = false;
    bool beneath_ = false;
    // The picture behind, blurred.
    QImage blurred_;
};

// `picture` out of focus, a sixth of its size: shrunk and blurred there, to be drawn enlarged
// with smoothing. Null for a null picture.
QImage blurred(const QImage &picture);
