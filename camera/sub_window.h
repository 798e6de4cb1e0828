#pragma once

#include "camera/camera_settings.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class FormFile;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class WindowClass;

// The camera connection page: play starts the capture and moves to the game page; the
// settings button opens the login dialog with the camera's user ID and password.
class SubWindowClass : public QMainWindow {
    Q_OBJECT
public:
    SubWindowClass(const FormFile &form, const CameraSettings &settings);
    ~SubWindowClass() override;

    // Set once both pages exist, before the window is shown.
    void set_pages(QStackedWidget *stack, WindowClass *game_page);

    const QString &stream_address() const { return http; }
    QDialog *login_dialog() const { return Login_Dialog.get(); }

public slots:
    void openMainWindow();
    void openLoginWindow();
    void click_OK();
    void clicked_cam_start();

private:
    void Dialog_init();

    CameraSettings settings_;
    QStackedWidget *stack_ = nullptr;
    WindowClass *game_page_ = nullptr;

    QPushButton *cam_start_btn = nullptr;
    QPushButton *cam_login_btn = nullptr;

    QString http;
    std::unique_ptr<QDialog> Login_Dialog;
    QLabel *Login_label = nullptr;
    QPushButton *dialog_login = nullptr;
    QTextEdit *caution_txt = nullptr;
    QGroupBox *group_Box1 = nullptr;
    QGroupBox *group_Box2 = nullptr;
    QLabel *id_label = nullptr;
    QLabel *pass_label = nullptr;
    QLineEdit *id_txt = nullptr;
    QLineEdit *pass_txt = nullptr;
};
