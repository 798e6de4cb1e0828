#pragma once

#include <QObject>

class QLabel;

// Paints the live picture label on its own while its pixmap covers it exactly, as every camera
// frame's picture does: a new frame then costs the picture's own pixels only, with nothing
// beneath it (the page, the yellow frame, the label's own rounded background) painted again,
// and no scaled copy of a picture that needs no scaling. Any other picture, and none, the
// label paints itself as usual.
class LivePicturePainter : public QObject {
    Q_OBJECT
public:
    // Watches `label`, and goes with it.
    explicit LivePicturePainter(QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *label_;
};
