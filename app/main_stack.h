#pragma once

#include "resources/language.h"

#include <QGraphicsView>
#include <QRect>
#include <QSize>
#include <QStackedWidget>
#include <QString>

class PictureBeneath;
class QGraphicsProxyWidget;
class SubWindowClass;
class WindowClass;

// The application window: a stack of the camera page (index 0) and the game page (index 1),
// each laid out for 1366 x 768 and drawn scaled to the window, the same in both directions,
// centred, with the page's background colour around it. Every click lands where the control
// is drawn. F11 or a double-click on the page's background (anything that takes no click
// itself) switches to full screen and back, and the choice is kept. Above a scale of 1.2 the
// pictures come from the collection drawn at twice the size.
//
// Closing it stops the capture worker and then ends the event loop, even while parentless
// dialogs are still on screen. It speaks one language at a time, switched from the camera
// page and kept in `settings_file`.
class MainStack : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr QSize design_size{1366, 768};
    static constexpr qreal large_pictures_above = 1.2;
    // Smaller than this the controls grow too small to hit.
    static constexpr QSize smallest_size{480, 270};

    MainStack(Language language, const QString &settings_file);
    ~MainStack() override;

    // Shows the window at the design size, or fitted to a screen too small for it, and full
    // screen when that was the last choice.
    void show_at_start();

    QStackedWidget *pages() const { return pages_; }
    int currentIndex() const { return pages_->currentIndex(); }
    QWidget *currentWidget() const { return pages_->currentWidget(); }
    // How much larger than designed the page is drawn now.
    qreal page_scale() const { return transform().m11(); }
    bool large_pictures() const { return large_pictures_; }

    void toggle_full_screen();

    // Takes both pages; the camera page is in front. Its play request starts the game
    // page's capture and brings the game page to the front with its help sheet.
    void add_pages(SubWindowClass *camera_page, WindowClass *game_page);

    SubWindowClass *camera_page() const { return camera_page_; }
    WindowClass *game_page() const { return game_page_; }
    Language language() const { return language_.current(); }

    // The language button: the other language, kept for the next start.
    void switch_language();

protected:
    void closeEvent(QCloseEvent *event) override;
    // The page's colour, where neither the page nor its live picture is drawn.
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    // A new frame of the live picture with nothing over it: the picture alone.
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The window's first showing on screen, to take the keyboard.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A double-click that no control takes.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fit_page();
    void take_page_colour();
    void play(const QString &stream_address);
    // Captures from `stream_address` unless it already does.
    void connect_camera(const QString &stream_address);
    // The camera page's words for the link as it stands.
    void tell_camera_page();

    QString settings_file_;
    QStackedWidget *pages_ = nullptr; // owned by its proxy, in the scene
    QGraphicsProxyWidget *proxy_ = nullptr;
    PictureBeneath *picture_ = nullptr; // the game page's live picture, in the scene
    bool large_pictures_ = false;
    QRect normal_geometry_; // the window's before full screen
    SubWindowClass *camera_page_ = nullptr;
    WindowClass *game_page_ = nullptr;
    // What the worker captures from; empty before the first try. Holds the password.
    QString capture_address_;
    // Last, so that it is made once everything it may reach exists.
    LanguageSwitch language_;
};
