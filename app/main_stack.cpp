#include "app/main_stack.h"

#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"

#include <QCloseEvent>
#include <QCoreApplication>

MainStack::MainStack() : QStackedWidget(nullptr) {}

void MainStack::add_pages(SubWindowClass *camera_page, WindowClass *game_page) {
    camera_page_ = camera_page;
    game_page_ = game_page;
    addWidget(camera_page);
    addWidget(game_page);
    setCurrentIndex(0);
    connect(camera_page, &SubWindowClass::play_requested, this, &MainStack::play);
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
