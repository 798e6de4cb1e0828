#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class BoardState;
struct BoardView;
class QScreen;

// The audience's board, a window of its own for a projector: both teams in their colours,
// the scores, the clock, the turn of the match and the last goals, drawn to the window's size.
// F11 toggles full screen. While the live page is on it shows its address and QR code.
class BoardWindow : public QWidget {
    Q_OBJECT
public:
    explicit BoardWindow(const BoardState &state, QWidget *parent = nullptr);

    // Shown on `screen`, filling it or as a window in its middle.
    void show_on(QScreen *screen, bool fullscreen);
    // Empty `address`: the live page is off.
    void show_live_page(const QString &address, const QImage &qr);
    // The words for the turn the match is in, as the board shows them.
    static QString phase_words(const BoardState &state);
    static QString phase_words(const BoardView &view);

signals:
    // Shown, hidden, full screen or not, or on another screen.
    void placement_changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const BoardState &state_;
    QString address_;
    QImage qr_;
    bool screen_followed_ = false;
};
