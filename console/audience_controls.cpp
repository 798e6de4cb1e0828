/*
 * Ties the two audience controls to the board window and the live page's server, and keeps the
 * operator's choices in the settings. The constructor builds the widgets, connects them, then
 * replays the stored choices through the methods that also serve the clicks. The board's button
 * follows the window: keep_board_placement reads what the window is doing and writes it to the
 * button and the settings. The live page runs the other way: set_live_page takes the wanted state,
 * starts or stops the server, and shows the result both beside the button and on the board.
 */
#include "console/audience_controls.h"

#include "common/board_state.h"
#include "common/startup_error.h"
#include "console/board_window.h"
#include "console/lettering.h"
#include "console/qr_picture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <iostream>

namespace {

const char *const listen_variable = "VEXLO_BOARD_LISTEN";
// Names in the settings file: with one of them changed, the choice stored under the old name is no
// longer found.
const QString key_live = QStringLiteral("audience/live_page");
const QString key_board_open = QStringLiteral("audience/board_open");
const QString key_fullscreen = QStringLiteral("audience/board_fullscreen");
const QString key_screen = QStringLiteral("audience/board_screen");

// Laid out from the live button's right edge: 846 + 140 = 986, so the address starts 8 pixels
// further on; it ends at 1216, 4 pixels before the QR code.
const QRect address_rect(994, 14, 222, 58);
const QRect qr_rect(1220, 13, 58, 58);
constexpr int qr_module_pixels = 2;

const QString button_style = QStringLiteral(
    "QPushButton{color: #522500; background-color: #FFFFFF; border: 3px solid #FFEC67;"
    " border-radius: 14px;}"
    "QPushButton:checked{color: #FFFFFF; background-color: #45D16B; border-color: #2FA14F;}");

QPushButton *make_button(QWidget *parent, const char *name, const QString &text, const QRect &at) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(at);
    button->setCheckable(true);
    // Without focus the button cannot be pressed by the space bar meant for something else on the
    // page.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(lettering_in_points(12));
    button->setStyleSheet(button_style);
    return button;
}

} // namespace

AudienceControls::AudienceControls(QWidget *page, const BoardState &state,
                                   const QString &settings_file, const QString &record_folder)
    : page_(page), settings_(settings_file, QSettings::NativeFormat), server_(state, record_folder),
      board_(std::make_unique<BoardWindow>(state)) {
    // Checked before any control is put on the page. A malformed value ends the start-up instead
    // of falling back to the stored choice; an unset and an empty variable both mean no address
    // for this run.
    const QString one_run = qEnvironmentVariable(listen_variable);
    if (!one_run.isEmpty()) {
        one_run_address_ = parse_listen_address(one_run);
        if (!one_run_address_) {
            throw StartupError(QStringLiteral("%1='%2' is not ADDRESS:PORT, as 127.0.0.1:8080")
                                   .arg(QLatin1String(listen_variable), one_run)
                                   .toStdString());
        }
    }
    QWidget *content = page->findChild<QWidget *>(QStringLiteral("centralwidget"));
    if (!content) {
        content = page;
    }
    board_button_ = make_button(content, "board_btn", QString(), board_button_rect);
    live_button_ = make_button(content, "live_page_btn", QString(), live_button_rect);
    name_buttons();
    // One button's language change is enough to rename both, so the other is not watched.
    board_button_->installEventFilter(this);
    address_label_ = new QLabel(content);
    address_label_->setObjectName(QStringLiteral("live_page_address"));
    address_label_->setGeometry(address_rect);
    address_label_->setWordWrap(true);
    address_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address_label_->setStyleSheet(
        QStringLiteral("QLabel{color: #522500; background: transparent;}"));
    address_label_->setFont(lettering_in_points(10));
    address_label_->hide();
    qr_label_ = new QLabel(content);
    qr_label_->setObjectName(QStringLiteral("live_page_qr"));
    qr_label_->setGeometry(qr_rect);
    // Fits a code of whatever size into the fixed 58 x 58 place, as a longer address can need more
    // modules.
    qr_label_->setScaledContents(true);
    qr_label_->hide();

    connect(board_button_, &QPushButton::clicked, this, &AudienceControls::toggle_board);
    // The button is checkable, so `clicked` carries its new state, which is taken as the state
    // wanted. The board's slot takes no argument and asks the window instead.
    connect(live_button_, &QPushButton::clicked, this, &AudienceControls::set_live_page);
    // A shortcut answers only in its own window by default, so F2 needs one in each to work from
    // either.
    for (QWidget *window : {page, static_cast<QWidget *>(board_.get())}) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F2), window);
        connect(shortcut, &QShortcut::activated, this, &AudienceControls::toggle_board);
    }
    connect(board_.get(), &BoardWindow::placement_changed, this,
            &AudienceControls::keep_board_placement);

    // The live page's choice of the last run, unless this run names its own address.
    set_live_page(one_run_address_ || settings_.value(key_live, false).toBool());
    if (settings_.value(key_board_open, false).toBool()) {
        open_board();
    }
}

// Defined here, where BoardWindow is a complete type: the unique_ptr must be able to delete it,
// and the header only declares the class.
AudienceControls::~AudienceControls() = default;

void AudienceControls::name_buttons() {
    board_button_->setText(tr("BOARD"));
    board_button_->setToolTip(tr("The audience's board in a window of its own (F2)"));
    live_button_->setText(tr("LIVE PAGE"));
    live_button_->setToolTip(tr("A page of the match for phones on this network"));
}

bool AudienceControls::eventFilter(QObject *watched, QEvent *event) {
    if (watched == board_button_ && event->type() == QEvent::LanguageChange) {
        name_buttons();
    }
    return QObject::eventFilter(watched, event);
}

// A click has already flipped the button's checked mark by now, and F2 has not, so the window's
// visibility decides.
void AudienceControls::toggle_board() {
    if (board_->isVisible()) {
        board_->close();
    } else {
        open_board();
    }
}

void AudienceControls::open_board() {
    // On the screen it was on last; else on one the operator's window is not on.
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QString kept_screen = settings_.value(key_screen).toString();
    // With the operator on screen A and a second screen B: a kept B or A is used as kept, while no
    // kept name, or one no longer connected, gives B. With A alone the board goes to A, in a
    // window.
    QScreen *operators = page_->window()->screen();
    QScreen *target = nullptr;
    for (QScreen *screen : screens) {
        if (!kept_screen.isEmpty() && screen->name() == kept_screen) {
            target = screen;
        }
    }
    for (QScreen *screen : screens) {
        if (!target && screen != operators) {
            target = screen;
        }
    }
    if (!target) {
        target = operators ? operators : QGuiApplication::primaryScreen();
    }
    // A projector shows the board alone, unless the operator chose a window before. On the
    // operator's own screen it is a window: full screen there would hide the page.
    const bool fullscreen = target != operators && settings_.value(key_fullscreen, true).toBool();
    // Placement changes reported while the window is being shown update the button only; the call
    // after the flag is cleared stores the settled placement once.
    opening_board_ = true;
    board_->show_on(target, fullscreen);
    opening_board_ = false;
    keep_board_placement();
}

void AudienceControls::keep_board_placement() {
    board_button_->setChecked(board_->isVisible());
    if (opening_board_) {
        return;
    }
    // Closing the program closes the board too: that is not the operator's choice.
    if (!page_->window()->isVisible() && !board_->isVisible()) {
        return;
    }
    settings_.setValue(key_board_open, board_->isVisible());
    // With one screen there was no screen to choose: a projector plugged in later gets the
    // board, full screen.
    if (board_->isVisible() && QGuiApplication::screens().size() > 1) {
        settings_.setValue(key_fullscreen, board_->isFullScreen());
        // There is no window handle until the widget has a native window; the screen name kept
        // before then stays.
        if (board_->windowHandle() && board_->windowHandle()->screen()) {
            settings_.setValue(key_screen, board_->windowHandle()->screen()->name());
        }
    }
    settings_.sync();
}

void AudienceControls::set_live_page(bool on) {
    // Set here because start-up calls this without a click. setChecked emits `toggled`, not
    // `clicked`, so the method does not call itself again.
    live_button_->setChecked(on);
    // A run with its own address leaves the stored choice alone, even when the operator switches
    // the page off and on during it.
    if (!one_run_address_) {
        settings_.setValue(key_live, on);
        settings_.sync();
    }
    if (!on) {
        server_.close();
        address_label_->hide();
        qr_label_->hide();
        board_->show_live_page({}, {});
        return;
    }
    const ListenAddress at =
        one_run_address_ ? *one_run_address_ : ListenAddress{QHostAddress::Any, default_port};
    // On failure the button stays checked and a stored choice stays on, so the next run tries
    // again; switching off and on tries again at once.
    if (!server_.listen(at)) {
        const QString where = QStringLiteral("%1:%2").arg(at.address.toString()).arg(at.port);
        address_label_->setText(server_.port_in_use()
                                    ? tr("Port %1 is in use: no live page").arg(at.port)
                                    : tr("No live page at %1").arg(where));
        address_label_->setToolTip(where + QStringLiteral(": ") + server_.error());
        address_label_->show();
        qr_label_->hide();
        // The label tells of each failure, the error stream only of the first, so repeated tries
        // do not fill the log.
        if (!listen_failure_told_) {
            std::cerr << "vexlo-cup: the live page cannot listen on " << where.toStdString() << ": "
                      << server_.error().toStdString() << std::endl;
            listen_failure_told_ = true;
        }
        board_->show_live_page({}, {});
        return;
    }
    // Asked of the server rather than taken from `at`: the default, Any, is an address to listen
    // on, not one a phone can open.
    const QString address = page_address();
    const QImage qr = qr_picture(address, qr_module_pixels);
    address_label_->setText(tr("Live page:") + QLatin1Char('\n') + address);
    address_label_->setToolTip(address);
    address_label_->show();
    qr_label_->setPixmap(QPixmap::fromImage(qr));
    qr_label_->show();
    board_->show_live_page(address, qr);
}

QString AudienceControls::page_address() const {
    return page_url(server_.address());
}
