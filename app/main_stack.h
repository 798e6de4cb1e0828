#pragma once

#include <QStackedWidget>
#include <QString>

class SubWindowClass;
class WindowClass;

// The application window: a fixed stack of the camera page (index 0) and the game page
// (index 1). Closing it stops the capture worker and then ends the event loop, even while
// parentless dialogs are still on screen.
class MainStack : public QStackedWidget {
    Q_OBJECT
public:
    MainStack();

    // Takes both pages; the camera page is in front. Its play request starts the game
    // page's capture and brings the game page to the front with its help sheet.
    void add_pages(SubWindowClass *camera_page, WindowClass *game_page);

    SubWindowClass *camera_page() const { return camera_page_; }
    WindowClass *game_page() const { return game_page_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void play(const QString &stream_address);

    SubWindowClass *camera_page_ = nullptr;
    WindowClass *game_page_ = nullptr;
};
