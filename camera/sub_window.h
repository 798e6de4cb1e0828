#pragma once

#include "camera/camera_settings.h"

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class FormFile;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The camera connection page: play asks for the match to be played on the camera's stream;
// the settings button opens the login dialog with the camera's address, user ID and password;
// the language button asks for the other language. LOGIN tries the camera at once, and the
// box, or the page's status line while the box is closed, says how the try goes.
class SubWindowClass : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize login_box_size{439, 440};
    // How long "Connected" stays in the box before it closes by itself.
    static constexpr int connected_shown_ms = 1000;

    // The login box's choice is kept in `saved_login` (CameraSettings::save).
    SubWindowClass(const FormFile &form, const CameraSettings &settings,
                   const QString &saved_login = CameraSettings::saved_file());
    ~SubWindowClass() override;

    const QString &stream_address() const { return http; }
    QDialog *login_dialog() const { return Login_Dialog.get(); }
    // The camera's host the stream address is built with.
    const QString &camera_host() const { return settings_.cam_host; }
    // What the box and the page say about the camera now; empty before the first try.
    QString camera_status_text() const;

public slots:
    void openMainWindow();
    void openLoginWindow();
    void click_OK();
    void clicked_cam_start();
    // How the last try goes, as the link's words; an empty text means connected.
    void show_camera_status(const QString &headline);

signals:
    // Play was pressed: capture from `stream_address` and go to the game page. The address
    // holds the password.
    void play_requested(const QString &stream_address);
    // LOGIN was pressed on a host that passed: try the camera at `stream_address` now,
    // built from the login box's fields as play builds it. It holds the password.
    void login_requested(const QString &stream_address);
    // The language button was pressed.
    void language_switch_requested();

protected:
    void changeEvent(QEvent *event) override;
    // The login box's closing: the page's status line takes over.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Dialog_init();
    // The host field's refusal under it, or nothing; true when the host passed.
    bool check_host();
    void keep_login();
    void show_status_lines();

    CameraSettings settings_;
    QString saved_login_;

    QPushButton *cam_start_btn = nullptr;
    QPushButton *cam_login_btn = nullptr;
    QPushButton *language_btn = nullptr;
    QLabel *camera_status = nullptr;
    QRect camera_status_room_; // the form's place for it

    QString http;
    std::unique_ptr<QDialog> Login_Dialog;
    QLabel *Login_label = nullptr;
    QPushButton *dialog_login = nullptr;
    QTextEdit *caution_txt = nullptr;
    QGroupBox *group_Box0 = nullptr;
    QGroupBox *group_Box1 = nullptr;
    QGroupBox *group_Box2 = nullptr;
    QLabel *host_label = nullptr;
    QLabel *id_label = nullptr;
    QLabel *pass_label = nullptr;
    QLineEdit *host_txt = nullptr;
    QLineEdit *id_txt = nullptr;
    QLineEdit *pass_txt = nullptr;
    QLabel *host_problem = nullptr;
    QLabel *login_status = nullptr;

    // The last try's headline, empty once connected; none before the first try.
    std::optional<QString> status_headline_;
    // LOGIN was pressed and the box waits for the camera to answer.
    bool login_waiting_ = false;
};
