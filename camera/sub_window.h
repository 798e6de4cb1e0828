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
class QTextEdit;

// The camera connection page: play asks for the match to be played on the camera's stream;
// the settings button opens the login dialog with the camera's user ID and password; the
// language button asks for the other language.
class SubWindowClass : public QMainWindow {
    Q_OBJECT
public:
    SubWindowClass(const FormFile &form, const CameraSettings &settings);
    ~SubWindowClass() override;

    const QString &stream_address() const { return http; }
    QDialog *login_dialog() const { return Login_Dialog.get(); }

public slots:
    void openMainWindow();
    void openLoginWindow();
    void click_OK();
    void clicked_cam_start();

signals:
    // Play was pressed: capture from `stream_address` and go to the game page. The address
    // holds the password.
    void play_requested(const QString &stream_address);
    // The language button was pressed.
    void language_switch_requested();
    // LOGIN was pressed after play: the next try to reach the camera uses `stream_address`,
    // built from the login box's fields as play builds it. It holds the password.
    void credentials_changed(const QString &stream_address);

private:
    void Dialog_init();

    CameraSettings settings_;

    QPushButton *cam_start_btn = nullptr;
    QPushButton *cam_login_btn = nullptr;
    QPushButton *language_btn = nullptr;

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
