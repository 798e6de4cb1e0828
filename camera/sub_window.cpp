#include "camera/sub_window.h"

#include "camera/stream_address.h"
#include "common/form_file.h"

#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
template <class Widget> Widget *named_child(QWidget *parent, const char *name) {
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

SubWindowClass::SubWindowClass(const FormFile &form, const CameraSettings &settings)
    : settings_(settings) {
    form.apply_to(this);
    cam_start_btn = form.require<QPushButton>(this, "cam_start_btn");
    cam_login_btn = form.require<QPushButton>(this, "cam_login_btn");
    language_btn = form.require<QPushButton>(this, "language_btn");

    http.clear();

    Login_Dialog = std::make_unique<QDialog>();
    Login_Dialog->setObjectName(QStringLiteral("Login_Dialog"));
    Login_label = named_child<QLabel>(Login_Dialog.get(), "Login_label");
    dialog_login = named_child<QPushButton>(Login_Dialog.get(), "dialog_login");
    caution_txt = named_child<QTextEdit>(Login_Dialog.get(), "caution_txt");
    group_Box1 = named_child<QGroupBox>(Login_Dialog.get(), "group_Box1");
    group_Box2 = named_child<QGroupBox>(Login_Dialog.get(), "group_Box2");
    id_label = named_child<QLabel>(group_Box1, "id_label");
    pass_label = named_child<QLabel>(group_Box2, "pass_label");
    id_txt = named_child<QLineEdit>(group_Box1, "id_txt");
    pass_txt = named_child<QLineEdit>(group_Box2, "pass_txt");

    Dialog_init();
    // Tab goes round the three controls that take typing or a press: ID, password, LOGIN.
    QWidget::setTabOrder(id_txt, pass_txt);
    QWidget::setTabOrder(pass_txt, dialog_login);
    Login_Dialog->setStyleSheet(QStringLiteral("background-color: #FFD803;"));

    connect(cam_start_btn, &QPushButton::clicked, this, &SubWindowClass::openMainWindow);
    connect(cam_login_btn, &QPushButton::clicked, this, &SubWindowClass::openLoginWindow);
    connect(dialog_login, &QPushButton::clicked, this, &SubWindowClass::click_OK);
    connect(language_btn, &QPushButton::clicked, this, &SubWindowClass::language_switch_requested);
}

SubWindowClass::~SubWindowClass() = default;

void SubWindowClass::Dialog_init() {
    Login_label->setGeometry(70, 30, 309, 21);
    Login_label->setStyleSheet(
        QStringLiteral("border-image: url(:/login/image/LOGIN FOR CAMERA CONNECTION.png);"));

    const QString box_sheet = QStringLiteral(
        "QGroupBox{background-color: #FFFFFF; border-radius: 15px; border: 0; outline: 0;}");
    group_Box1->setGeometry(50, 60, 357, 43);
    group_Box1->setStyleSheet(box_sheet);
    group_Box2->setGeometry(50, 120, 357, 43);
    group_Box2->setStyleSheet(box_sheet);

    id_label->setGeometry(20, 13, 107, 22);
    id_label->setStyleSheet(QStringLiteral(
        "QLabel{border-image: url(:/login/image/ID.png); background-color: #FFFFFF;}"));
    pass_label->setGeometry(20, 13, 107, 22);
    pass_label->setStyleSheet(QStringLiteral(
        "QLabel{border-image: url(:/login/image/PASSWORD.png); background-color: #FFFFFF;}"));

    const QString field_sheet = QStringLiteral("QLineEdit{border: 0; background-color: #FFFFFF;}");
    const QFont field_font(QStringLiteral("Gulim"), 15);
    id_txt->setGeometry(170, 10, 140, 25);
    id_txt->setStyleSheet(field_sheet);
    id_txt->setFont(field_font);
    id_txt->setText(settings_.cam_default_id);
    pass_txt->setGeometry(170, 10, 140, 25);
    pass_txt->setStyleSheet(field_sheet);
    pass_txt->setFont(field_font);
    pass_txt->setText(settings_.cam_default_pass);
    pass_txt->setEchoMode(QLineEdit::Password);

    dialog_login->setGeometry(135, 190, 169, 47);
    dialog_login->setStyleSheet(QStringLiteral("border-image: url(:/login/image/login.png)"));
    // Return in either field presses LOGIN.
    dialog_login->setDefault(true);

    caution_txt->setGeometry(60, 260, 314, 67);
    caution_txt->setStyleSheet(QStringLiteral("border-image: url(:/login/image/Info Icon.png);"));
    // The note is a picture to read: no typing over it, no caret, no stop for Tab.
    caution_txt->setReadOnly(true);
    caution_txt->setTextInteractionFlags(Qt::NoTextInteraction);
    caution_txt->setFocusPolicy(Qt::NoFocus);
    caution_txt->viewport()->setCursor(Qt::ArrowCursor);
}

void SubWindowClass::openLoginWindow() {
    Login_Dialog->setWindowTitle(QStringLiteral("Login"));
    Login_Dialog->setFixedSize(439, 346);
    Login_Dialog->setWindowModality(Qt::ApplicationModal);
    Login_Dialog->setWindowFlags(Qt::FramelessWindowHint);
    // Typing goes straight into the user ID and replaces it.
    id_txt->setFocus(Qt::OtherFocusReason);
    id_txt->selectAll();
    Login_Dialog->show();
}

void SubWindowClass::click_OK() {
    Login_Dialog->close();
    // Before play the fields are read when play is pressed; after it, on LOGIN.
    if (!http.isEmpty()) {
        clicked_cam_start();
        emit credentials_changed(http);
    }
}

void SubWindowClass::clicked_cam_start() {
    http = build_stream_address(settings_.cam_host, id_txt->text(), pass_txt->text());
}

void SubWindowClass::openMainWindow() {
    clicked_cam_start();
    emit play_requested(http);
}
