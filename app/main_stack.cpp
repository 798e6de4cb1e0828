#include "app/main_stack.h"

#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <iostream>

MainStack::MainStack(Language language, const QString &settings_file)
    : QStackedWidget(nullptr), language_(language), settings_file_(settings_file) {}

MainStack::~MainStack() = default;

void MainStack::switch_language() {
    const Language other =
        language_.current() == Language::korean ? Language::english : Language::korean;
    language_.use(other);
    if (!keep_language(settings_file_, other)) {
        std::cerr << "vexlo-cup: the language cannot be kept in " << settings_file_.toStdString()
                  << std::endl;
    }
}

void MainStack::add_pages(SubWindowClass *camera_page, WindowClass *game_page) {
    camera_page_ = camera_page;
    game_page_ = game_page;
    addWidget(camera_page);
    addWidget(game_page);
    setCurrentIndex(0);
    connect(camera_page, &SubWindowClass::play_requested, this, &MainStack::play);
    connect(camera_page, &SubWindowClass::language_switch_requested, this,
            &MainStack::switch_language);
    // The login box, opened from the game page while the camera refuses the login, over it;
    // its LOGIN reaches the worker's next try.
    connect(game_page, &WindowClass::camera_login_requested, camera_page,
            &SubWindowClass::openLoginWindow);
    connect(camera_page, &SubWindowClass::credentials_changed, game_page->camthread(),
            &VideoThread::set_stream_address);
}

void MainStack::play(const QString &stream_address) {
    game_page_->camthread()->start_capture(stream_address);
    setCurrentIndex(currentIndex() + 1);
    game_page_->help();
}

void MainStack::closeEvent(QCloseEvent *event) {
    if (game_page_) {
        game_page_->camthread()->stop();
    }
    event->accept();
    // An open overlay dialog is a top-level window of its own and would keep the
    // application running after the stack has gone; the stack is the one that counts.
    QCoreApplication::quit();
}
