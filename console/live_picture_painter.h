#pragma once

#include <QObject>
#include <QPixmap>
#include <QSize>

#include <functional>

class QLabel;
class QPainter;

// The camera's latest picture as the painter can get it, without a pixmap made for every
// frame: whether it would fill a room of a given size exactly, written straight into 32-bit
// rows there, or, for painting anywhere else, as a pixmap (null when there is none).
struct LivePictureSource {
    std::function<bool(const QSize &room)> fits;
    std::function<bool(const QSize &room, uchar *target, qsizetype bytes_per_line)> draw_into;
    std::function<QPixmap()> picture;
};

// Paints the live picture label on its own while its picture covers it exactly, as every
// camera frame's picture does: a new frame then costs the picture's own pixels only, with
// nothing beneath it (the page, the yellow frame, the label's own rounded background) painted
// again, and no scaled copy of a picture that needs no scaling. Any other picture, and none,
// the label paints itself as usual.
//
// Frames shown from a source are written straight into the window's backing store when the
// label is painted there whole, so that no display picture is made and copied for them.
class LivePicturePainter : public QObject {
    Q_OBJECT
public:
    // Watches `label`, and goes with it.
    explicit LivePicturePainter(QLabel *label);

    void set_source(LivePictureSource source) { source_ = std::move(source); }
    // Shows the source's latest picture when it fills the label exactly, and returns true;
    // otherwise changes nothing and returns false.
    bool show_source_picture();
    // Shows `picture` as the label's own pixmap.
    void show_pixmap(const QPixmap &picture);
    // Makes the source's picture shown the label's own pixmap, for those who read the label's
    // pixmap, such as the page's blur.
    void keep_as_pixmap();
    // The picture the label shows: the source's while it shows that, else its own pixmap.
    QPixmap shown_picture() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool draw_source_into_device(QPainter &painter) const;

    QLabel *label_;
    LivePictureSource source_;
    bool showing_source_ = false;
};
