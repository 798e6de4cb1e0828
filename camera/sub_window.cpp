/*
 * Runs the start page and its login box: takes an address, ID and password, turns them into the
 * stream address and shows how the link fares. LOGIN checks the host, saves the login, rebuilds
 * the address in http and emits it; the start button rebuilds and emits it without checking or
 * saving. Headlines come in through show_camera_status(), and show_status_lines() writes them to
 * both the box and the page. The page label's place must be taken from the form before that
 * function first runs, since it sizes the label from it.
 */
#include "camera/sub_window.h"

#include "camera/camera_host.h"
#include "camera/stream_address.h"
#include "common/form_file.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <iostream>

namespace {
// The parent owns the widget and deletes it, so callers keep the plain pointer only as long as the
// parent lives.
template <class Widget> Widget *named_child(QWidget *parent, const char *name) {
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

// The form is applied first because require() looks its widgets up by name, and Dialog_init() runs
// only once every widget of the box exists.
SubWindowClass::SubWindowClass(const FormFile &form, const CameraSettings &settings,
                               const QString &saved_login)
    : settings_(settings), saved_login_(saved_login) {
    form.apply_to(this);
    cam_start_btn = form.require<QPushButton>(this, "cam_start_btn");
    cam_login_btn = form.require<QPushButton>(this, "cam_login_btn");
    language_btn = form.require<QPushButton>(this, "language_btn");
    camera_status = form.require<QLabel>(this, "camera_status");
    // Kept as the form gave it: show_status_lines() resizes the label again and again, and
    // measuring from the label itself would let it shrink or drift.
    camera_status_room_ = camera_status->geometry();
    camera_status->hide();

    http.clear();

    // The box has no parent widget, so the unique_ptr alone owns it, and its children go with it.
    Login_Dialog = std::make_unique<QDialog>();
    Login_Dialog->setObjectName(QStringLiteral("Login_Dialog"));
    Login_label = named_child<QLabel>(Login_Dialog.get(), "Login_label");
    dialog_login = named_child<QPushButton>(Login_Dialog.get(), "dialog_login");
    caution_txt = named_child<QTextEdit>(Login_Dialog.get(), "caution_txt");
    group_Box0 = named_child<QGroupBox>(Login_Dialog.get(), "group_Box0");
    group_Box1 = named_child<QGroupBox>(Login_Dialog.get(), "group_Box1");
    group_Box2 = named_child<QGroupBox>(Login_Dialog.get(), "group_Box2");
    host_label = named_child<QLabel>(group_Box0, "host_label");
    id_label = named_child<QLabel>(group_Box1, "id_label");
    pass_label = named_child<QLabel>(group_Box2, "pass_label");
    host_txt = named_child<QLineEdit>(group_Box0, "host_txt");
    id_txt = named_child<QLineEdit>(group_Box1, "id_txt");
    pass_txt = named_child<QLineEdit>(group_Box2, "pass_txt");
    host_problem = named_child<QLabel>(Login_Dialog.get(), "host_problem");
    login_status = named_child<QLabel>(Login_Dialog.get(), "login_status");

    Dialog_init();
    // Tab goes round the four controls that take typing or a press: address, ID, password,
    // LOGIN.
    QWidget::setTabOrder(host_txt, id_txt);
    QWidget::setTabOrder(id_txt, pass_txt);
    QWidget::setTabOrder(pass_txt, dialog_login);
    Login_Dialog->setStyleSheet(QStringLiteral("background-color: #FFD803;"));
    // Lets eventFilter() learn when the box is hidden, however that came about.
    Login_Dialog->installEventFilter(this);

    connect(cam_start_btn, &QPushButton::clicked, this, &SubWindowClass::openMainWindow);
    connect(cam_login_btn, &QPushButton::clicked, this, &SubWindowClass::openLoginWindow);
    connect(dialog_login, &QPushButton::clicked, this, &SubWindowClass::click_OK);
    connect(language_btn, &QPushButton::clicked, this, &SubWindowClass::language_switch_requested);
    // A changed address is checked again on the next LOGIN, not while it is typed.
    connect(host_txt, &QLineEdit::textEdited, host_problem, &QLabel::hide);
}

// Defaulted here, where QDialog is a complete type, as the unique_ptr needs in order to delete it.
SubWindowClass::~SubWindowClass() = default;

// Places are fixed pixels. The labels and fields are children of the group boxes, so theirs count
// from the corner of their box, not of the dialog.
void SubWindowClass::Dialog_init() {
    Login_label->setGeometry(70, 30, 309, 21);
    Login_label->setStyleSheet(
        QStringLiteral("border-image: url(:/login/image/LOGIN FOR CAMERA CONNECTION.png);"));

    const QString box_sheet = QStringLiteral(
        "QGroupBox{background-color: #FFFFFF; border-radius: 15px; border: 0; outline: 0;}");
    group_Box0->setGeometry(50, 60, 357, 43);
    group_Box0->setStyleSheet(box_sheet);
    group_Box1->setGeometry(50, 142, 357, 43);
    group_Box1->setStyleSheet(box_sheet);
    group_Box2->setGeometry(50, 202, 357, 43);
    group_Box2->setStyleSheet(box_sheet);

    host_label->setGeometry(20, 13, 107, 22);
    host_label->setStyleSheet(QStringLiteral(
        "QLabel{border-image: url(:/login/image/ADDRESS.png); background-color: #FFFFFF;}"));
    id_label->setGeometry(20, 13, 107, 22);
    id_label->setStyleSheet(QStringLiteral(
        "QLabel{border-image: url(:/login/image/ID.png); background-color: #FFFFFF;}"));
    pass_label->setGeometry(20, 13, 107, 22);
    pass_label->setStyleSheet(QStringLiteral(
        "QLabel{border-image: url(:/login/image/PASSWORD.png); background-color: #FFFFFF;}"));

    const QString field_sheet = QStringLiteral("QLineEdit{border: 0; background-color: #FFFFFF;}");
    const QFont field_font(QStringLiteral("Gulim"), 15);
    host_txt->setGeometry(170, 10, 175, 25);
    host_txt->setStyleSheet(field_sheet);
    host_txt->setFont(field_font);
    // The fields are filled once, while the window is built; opening the box later keeps whatever
    // they hold by then.
    host_txt->setText(settings_.cam_host);
    id_txt->setGeometry(170, 10, 140, 25);
    id_txt->setStyleSheet(field_sheet);
    id_txt->setFont(field_font);
    id_txt->setText(settings_.cam_default_id);
    pass_txt->setGeometry(170, 10, 140, 25);
    pass_txt->setStyleSheet(field_sheet);
    pass_txt->setFont(field_font);
    pass_txt->setText(settings_.cam_default_pass);
    // Only the display is masked: text() still gives the password as typed.
    pass_txt->setEchoMode(QLineEdit::Password);

    // The refusal of the address, right under its field.
    QFont line_font(QStringLiteral("NanumBarunGothic"));
    line_font.setPixelSize(12);
    line_font.setBold(true);
    // Fits the gap between the first two boxes: the address box ends at 60 + 43 = 103, this line
    // at 104 + 36 = 140, and the ID box starts at 142.
    host_problem->setGeometry(56, 104, 345, 36);
    host_problem->setStyleSheet(QStringLiteral("color: #B72129;"));
    host_problem->setFont(line_font);
    host_problem->setWordWrap(true);
    // Text is shown as written; nothing in a message is taken for markup.
    host_problem->setTextFormat(Qt::PlainText);
    host_problem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    host_problem->hide();

    dialog_login->setGeometry(135, 262, 169, 47);
    dialog_login->setStyleSheet(QStringLiteral("border-image: url(:/login/image/login.png)"));
    // Return in any field presses LOGIN.
    dialog_login->setDefault(true);

    QFont status_font = line_font;
    status_font.setPixelSize(14);
    login_status->setGeometry(40, 314, 359, 40);
    login_status->setStyleSheet(QStringLiteral("color: #522500;"));
    login_status->setFont(status_font);
    login_status->setWordWrap(true);
    login_status->setTextFormat(Qt::PlainText);
    login_status->setAlignment(Qt::AlignCenter);

    caution_txt->setGeometry(60, 360, 314, 67);
    caution_txt->setStyleSheet(QStringLiteral("border-image: url(:/login/image/Info Icon.png);"));
    // The note is a picture to read: no typing over it, no caret, no stop for Tab.
    caution_txt->setReadOnly(true);
    caution_txt->setTextInteractionFlags(Qt::NoTextInteraction);
    caution_txt->setFocusPolicy(Qt::NoFocus);
    caution_txt->viewport()->setCursor(Qt::ArrowCursor);
}

void SubWindowClass::openLoginWindow() {
    Login_Dialog->setWindowTitle(QStringLiteral("Login"));
    // Size, modality and flags are set before show(), since changing the window flags hides a
    // widget and a new modality takes effect only when it is shown next.
    Login_Dialog->setFixedSize(login_box_size);
    Login_Dialog->setWindowModality(Qt::ApplicationModal);
    Login_Dialog->setWindowFlags(Qt::FramelessWindowHint);
    // Typing goes straight into the first field, the address, and replaces it.
    host_txt->setFocus(Qt::OtherFocusReason);
    host_txt->selectAll();
    show_status_lines();
    Login_Dialog->show();
}

// An empty problem text means the host is accepted. Only then are the field and settings_ changed;
// a refused host leaves settings_.cam_host as it was and puts the cursor back on the field.
bool SubWindowClass::check_host() {
    // As in camera.ini: the spaces around a value are not part of it.
    const QString host = host_txt->text().trimmed();
    const QString problem = camera_host_problem(host);
    host_problem->setText(problem);
    host_problem->setVisible(!problem.isEmpty());
    if (!problem.isEmpty()) {
        host_txt->setFocus(Qt::OtherFocusReason);
        host_txt->selectAll();
        return false;
    }
    // The field shows what is used: " cam " becomes "cam" here and in the settings.
    host_txt->setText(host);
    settings_.cam_host = host;
    return true;
}

// Reads the host from settings_, so check_host() must have accepted it first. A failed save is
// only logged and does not stop the login.
void SubWindowClass::keep_login() {
    const QString problem =
        CameraSettings::save(saved_login_, settings_.cam_host, id_txt->text(), pass_txt->text());
    if (!problem.isEmpty()) {
        // Nothing the operator needs to act on now: this run goes on with the fields.
        std::cerr << "vexlo-cup: the login is not kept: " << problem.toStdString() << std::endl;
    }
}

void SubWindowClass::click_OK() {
    if (!check_host()) {
        return;
    }
    keep_login();
    clicked_cam_start();
    // Set before the signal goes out: a directly connected slot runs inside the emit and may
    // already report a status.
    login_waiting_ = true;
    emit login_requested(http);
}

// Three cases: no headline yet gives no text, an empty headline means connected, and any other is
// shown as it came. "Connected" is translated at each call, so it follows a change of language.
QString SubWindowClass::camera_status_text() const {
    if (!status_headline_) {
        return QString();
    }
    return status_headline_->isEmpty() ? tr("Connected") : *status_headline_;
}

// An empty headline reports success. It closes the box only if LOGIN was pressed since the box was
// last hidden; otherwise a box opened while pictures already flow stays open.
void SubWindowClass::show_camera_status(const QString &headline) {
    status_headline_ = headline;
    show_status_lines();
    if (headline.isEmpty() && login_waiting_ && Login_Dialog->isVisible()) {
        // Cleared at once, so that further empty headlines do not start more timers.
        login_waiting_ = false;
        // Long enough to read "Connected", then out of the way.
        QTimer::singleShot(connected_shown_ms, Login_Dialog.get(), [this] {
            // Asked again when the timer fires, because the link may have failed meanwhile; the
            // box then stays open with the new headline.
            if (status_headline_ && status_headline_->isEmpty()) {
                Login_Dialog->close();
            }
        });
    }
}

void SubWindowClass::show_status_lines() {
    const QString text = camera_status_text();
    login_status->setText(text);
    camera_status->setText(text);
    // As wide as its words, up to the form's width, and as tall as they wrap to, kept against
    // the form's right edge under the buttons.
    const int widest = camera_status_room_.width();
    // With a room 300 wide and no margins, words of 200 give 200 + 30 = 230, while words of 400
    // are held to 300.
    const int width = std::min(widest, camera_status->fontMetrics().horizontalAdvance(text) +
                                           camera_status->contentsMargins().left() +
                                           camera_status->contentsMargins().right() + 30);
    // Never lower than the form's own height, also when heightForWidth() gives -1 for a label that
    // does not wrap.
    const int height = std::max(camera_status_room_.height(), camera_status->heightForWidth(width));
    // QRect::right() is left + width - 1, hence the + 1. A room from 100 and 300 wide has right()
    // 399; a label 230 wide then starts at 170 and ends at 399 too.
    camera_status->setGeometry(camera_status_room_.right() + 1 - width, camera_status_room_.top(),
                               width, height);
    // The page's line stands in for the box's while the box is closed.
    camera_status->setVisible(!text.isEmpty() && !Login_Dialog->isVisible());
}

// The hide event comes after the box has stopped being visible, so show_status_lines() brings the
// page's line back. Forgetting the pending login keeps a later success from closing a box opened
// anew. The event is passed on, not swallowed.
bool SubWindowClass::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Login_Dialog.get() && event->type() == QEvent::Hide) {
        login_waiting_ = false;
        show_status_lines();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Writes the lines again so that "Connected" appears in the new language; a stored headline keeps
// its wording until the next one arrives.
void SubWindowClass::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        show_status_lines();
    }
}

// The host comes from settings_, so an address typed but not yet accepted by LOGIN is not used,
// whereas ID and password are read from the fields as they stand. The result holds the password
// and must not be logged.
void SubWindowClass::clicked_cam_start() {
    http = build_stream_address(settings_.cam_host, id_txt->text(), pass_txt->text());
}

// Leaves login_waiting_ alone, so a start from the page does not make the login box close itself.
void SubWindowClass::openMainWindow() {
    clicked_cam_start();
    emit play_requested(http);
}
