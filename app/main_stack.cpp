#include "app/main_stack.h"

#include "camera/link_monitor.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/link_status_text.h"
#include "console/window_class.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>

#include <iostream>

MainStack::MainStack(Language language, const QString &settings_file)
    : QStackedWidget(nullptr), settings_file_(settings_file), language_(language) {}

MainStack::~MainStack() {
    // The language switch goes after this, and tells every window of the change; the pages
    // are not to be asked anything by then.
    camera_page_ = nullptr;
    game_page_ = nullptr;
}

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
    // The login box, opened from the camera page or from the game page while the camera
    // refuses the login; its LOGIN tries the camera at once.
    connect(game_page, &WindowClass::camera_login_requested, camera_page,
            &SubWindowClass::openLoginWindow);
    connect(camera_page, &SubWindowClass::login_requested, this, &MainStack::connect_camera);
    connect(&game_page->camthread()->link_monitor(), &LinkMonitor::status_changed, this,
            &MainStack::tell_camera_page);
}

void MainStack::connect_camera(const QString &stream_address) {
    VideoThread *worker = game_page_->camthread();
    if (worker->isRunning() && stream_address == capture_address_) {
        // Nothing new to try: the box hears how the link stands.
        tell_camera_page();
        return;
    }
    // Another camera or other credentials: a fresh start, so that what the operator is told
    // is about this try alone. Returns at once when the worker never ran.
    worker->stop();
    capture_address_ = stream_address;
    worker->start_capture(stream_address);
}

void MainStack::tell_camera_page() {
    const LinkMonitor &monitor = game_page_->camthread()->link_monitor();
    const LinkStatus &status = monitor.status();
    camera_page_->show_camera_status(status.state == LinkState::live
                                         ? QString()
                                         : link_status_text::headline(status, monitor.host()));
}

void MainStack::play(const QString &stream_address) {
    connect_camera(stream_address);
    setCurrentIndex(currentIndex() + 1);
    game_page_->help();
}

void MainStack::changeEvent(QEvent *event) {
    QStackedWidget::changeEvent(event);
    // The camera page's status line in the new language.
    if (event->type() == QEvent::LanguageChange && game_page_ && !capture_address_.isEmpty()) {
        tell_camera_page();
    }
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
