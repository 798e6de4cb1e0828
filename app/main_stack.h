#pragma once

#include "resources/language.h"

#include <QStackedWidget>
#include <QString>

class SubWindowClass;
class WindowClass;

// The application window: a fixed stack of the camera page (index 0) and the game page
// (index 1). Closing it stops the capture worker and then ends the event loop, even while
// parentless dialogs are still on screen.
// It speaks one language at a time, switched from the camera page and kept in
// `settings_file`.
class MainStack : public QStackedWidget {
    Q_OBJECT
public:
    MainStack(Language language, const QString &settings_file);
    ~MainStack() override;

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
    void changeEvent(QEvent *event) override;

private:
    void play(const QString &stream_address);
    // Captures from `stream_address` unless it already does.
    void connect_camera(const QString &stream_address);
    // The camera page's words for the link as it stands.
    void tell_camera_page();

    QString settings_file_;
    SubWindowClass *camera_page_ = nullptr;
    // What the worker captures from; empty before the first try. Holds the password.
    QString capture_address_;
    // Last, so that it is made once everything it may reach exists.
    LanguageSwitch language_;
    WindowClass *game_page_ = nullptr;
};
