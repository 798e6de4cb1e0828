#include "app/main_stack.h"

#include "app/page_proxy.h"
#include "camera/link_monitor.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/link_status_text.h"
#include "console/picture_beneath.h"
#include "console/window_class.h"

#include "resources/artwork.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmapCache>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QWindow>

#include <algorithm>

#include <iostream>

namespace {

const QString full_screen_key = QStringLiteral("window/full_screen");
// Qt's own limit on the pictures it keeps.
constexpr int default_picture_cache_kb = 10240;

} // namespace

MainStack::MainStack(Language language, const QString &settings_file)
    : QGraphicsView(static_cast<QWidget *>(nullptr)), settings_file_(settings_file),
      language_(language) {
    auto *scene = new QGraphicsScene(this);
    scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(design_size)));
    setScene(scene);
    pages_ = new QStackedWidget;
    pages_->setFixedSize(design_size);
    proxy_ = new PageProxy;
    proxy_->setWidget(pages_);
    scene->addItem(proxy_);
    // The page is drawn into a picture of its own at the window's resolution, and only the
    // parts that changed are drawn into it again, as into a window's backing store. Drawn
    // straight into the view, the changes of one pass are joined into the one rectangle
    // around them (the live picture and the clock: most of the page), all of it is drawn
    // again, and the large letters of the scores come out a shade different when a card over
    // the picture is drawn in the same pass.
    proxy_->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    // The page is all there is: no frame, no scroll bars, nothing to scroll to.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    // Words and shapes are drawn at the window's own resolution; pictures are smoothed.
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
    // Nothing in the scene draws outside its own rectangle, so an item's change redraws that
    // rectangle alone, not two pixels more all round.
    setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
    // The view paints every pixel itself (drawBackground): no fill beneath it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(smallest_size);
    resize(design_size);
    connect(pages_, &QStackedWidget::currentChanged, this, &MainStack::take_page_colour);
    auto *full_screen = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(full_screen, &QShortcut::activated, this, &MainStack::toggle_full_screen);
}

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
    pages_->addWidget(camera_page);
    pages_->addWidget(game_page);
    pages_->setCurrentIndex(0);
    take_page_colour();
    // The live picture beneath the page, out of the page's cache: see PictureBeneath.
    picture_ = new PictureBeneath(*game_page->live_picture(), *game_page->picture_cover(), pages_);
    scene()->addItem(picture_);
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
    pages_->setCurrentIndex(pages_->currentIndex() + 1);
    game_page_->help();
}

void MainStack::show_at_start() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), design_size);
    if (room.width() < design_size.width() || room.height() < design_size.height()) {
        // Fitted to the screen; a window manager keeps it there.
        setGeometry(room);
        showMaximized();
    } else {
        resize(design_size);
        show();
    }
    if (QSettings(settings_file_, QSettings::NativeFormat).value(full_screen_key).toBool()) {
        toggle_full_screen();
    }
    // The keys work from the start, F11 among them, also where no window manager hands the
    // new window the keyboard: asked for once the window is on screen. Asked for sooner, the
    // request waits for the window to be mapped, and goes out even when the window has been
    // closed in the meantime (a signal just after start), which X refuses with an error.
    windowHandle()->installEventFilter(this);
}

bool MainStack::eventFilter(QObject *watched, QEvent *event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        if (isVisible()) {
            activateWindow();
        }
    }
    return QGraphicsView::eventFilter(watched, event);
}

void MainStack::toggle_full_screen() {
    const bool full = !isFullScreen();
    // The geometry as well as the state: without a window manager nobody else would change
    // it, and with one it is what the manager sets anyway.
    if (full) {
        normal_geometry_ = geometry();
        const QScreen *on = screen();
        if (on) {
            setGeometry(on->geometry());
        }
        showFullScreen();
    } else {
        showNormal();
        if (normal_geometry_.isValid()) {
            setGeometry(normal_geometry_);
        }
    }
    QSettings settings(settings_file_, QSettings::NativeFormat);
    settings.setValue(full_screen_key, full);
    settings.sync();
}

void MainStack::resizeEvent(QResizeEvent *event) {
    QGraphicsView::resizeEvent(event);
    fit_page();
}

void MainStack::fit_page() {
    const QSize room = viewport()->size();
    const qreal scale = std::min(qreal(room.width()) / design_size.width(),
                                 qreal(room.height()) / design_size.height());
    setTransform(QTransform::fromScale(scale, scale));
    // The page's own picture is kept in Qt's picture cache beside the pictures the page
    // shows; pushed out of it, the whole page would be drawn again for every frame.
    const qreal page_kb = design_size.width() * scale * design_size.height() * scale * 4 / 1024;
    QPixmapCache::setCacheLimit(std::max(default_picture_cache_kb, int(3 * page_kb)));
    const bool large = scale > large_pictures_above;
    if (large != large_pictures_) {
        large_pictures_ = large;
        use_large_artwork(large);
        take_pictures_again();
    }
}

void MainStack::mouseDoubleClickEvent(QMouseEvent *event) {
    QGraphicsView::mouseDoubleClickEvent(event);
    if (!event->isAccepted() && event->button() == Qt::LeftButton) {
        event->accept();
        toggle_full_screen();
    }
}

// The margin around the page in the page's own background colour, as its form sets it.
void MainStack::take_page_colour() {
    auto *page = qobject_cast<QMainWindow *>(pages_->currentWidget());
    if (!page || !page->centralWidget()) {
        return;
    }
    page->centralWidget()->ensurePolished();
    setBackgroundBrush(page->centralWidget()->palette().color(QPalette::Window));
}

void MainStack::changeEvent(QEvent *event) {
    QGraphicsView::changeEvent(event);
    // The camera page's status line in the new language.
    if (event->type() == QEvent::LanguageChange && game_page_ && !capture_address_.isEmpty()) {
        tell_camera_page();
    }
}

void MainStack::paintEvent(QPaintEvent *event) {
    if (picture_ &&
        picture_->paint_alone(*viewport(), viewportTransform(), renderHints(), event->region())) {
        return;
    }
    QGraphicsView::paintEvent(event);
}

void MainStack::drawBackground(QPainter *painter, const QRectF &rect) {
    // The live picture covers its own rectangle, unless its edges fall within pixels, which
    // it covers only in part: a frame's redraw of that rectangle and a ring one pixel wide
    // around it then fills the ring alone.
    const QRectF on_screen =
        picture_ ? viewportTransform().mapRect(picture_->boundingRect()) : QRectF();
    if (!picture_ || !picture_->opaque() || QRectF(on_screen.toRect()) != on_screen) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    const QRectF picture = picture_->boundingRect() & rect;
    const auto fill = [&](qreal left, qreal top, qreal right, qreal bottom) {
        if (right > left && bottom > top) {
            QGraphicsView::drawBackground(painter,
                                          QRectF(QPointF(left, top), QPointF(right, bottom)));
        }
    };
    if (picture.isEmpty()) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    fill(rect.left(), rect.top(), rect.right(), picture.top());
    fill(rect.left(), picture.bottom(), rect.right(), rect.bottom());
    fill(rect.left(), picture.top(), picture.left(), picture.bottom());
    fill(picture.right(), picture.top(), rect.right(), picture.bottom());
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
