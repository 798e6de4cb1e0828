#pragma once

#include <QObject>
#include <QPixmap>
#include <QRectF>

class QLabel;
class QPainter;

// Paints the live picture label. While the picture covers the label exactly, as every camera
// frame's does, the label is painted with it alone: a new frame then costs the picture's own
// pixels only, with nothing beneath it (the page, the yellow frame, the label's own rounded
// background) painted again, and no scaled copy of a picture that needs no scaling. Any other
// picture, and none, the label paints itself as usual.
//
// A window that draws the page from a picture of its own (the scaled window keeps one at its
// resolution) has every change to the page drawn into that picture first and then copied to
// the screen, which for a camera frame is twice the work. Such a window asks for the picture
// to be painted beneath the page instead (`paint_beneath`): the label then leaves a
// transparent hole where the picture covers it, the window paints the picture there with
// `paint`, and a new frame is told by `changed` without touching the page.
class LivePicturePainter : public QObject {
    Q_OBJECT
public:
    // Watches `label`, and goes with it.
    explicit LivePicturePainter(QLabel *label);

    // The frame's picture, shown from the next repaint.
    void show(const QPixmap &picture);
    // The picture shown last; null before the first.
    QPixmap picture() const { return picture_; }
    QLabel *label() const { return label_; }

    // From now on, the picture that covers the label is painted by the caller of `paint`.
    void paint_beneath();
    // Whether the label leaves its hole for `paint` now.
    bool painted_beneath() const;
    // Paints the picture into `target`, the label's place, when the label leaves its hole.
    void paint(QPainter &painter, const QRectF &target) const;

signals:
    // The picture beneath the page changed, or its hole opened or closed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool covers(const QPixmap &picture) const;

    QLabel *label_;
    QPixmap picture_;
    bool beneath_ = false;
};
