#pragma once

#include "camera/frame.h"
#include "common/match_state.h"
#include "console/overlay_dialog.h"
#include "vision/referee.h"

#include <QMainWindow>

#include <memory>

class FormFile;
class QGraphicsBlurEffect;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class VideoThread;

// The game page: live picture, scores, match clock, threshold sliders, view toggle and the
// overlay dialogs. It owns the capture worker and is the referee's console.
class WindowClass : public QMainWindow, public PageMatchFields, public RefereeConsole {
    Q_OBJECT
public:
    WindowClass(const FormFile &form, GameFlags &flags);
    ~WindowClass() override;

    // RefereeConsole
    QString score_text(int team) const override;
    void set_score_text(int team, const QString &text) override;
    void announce(const QString &line) override;
    void pause_after_goal() override;

    std::unique_ptr<VideoThread> camthread;

public slots:
    void update_image(const Frame &frame);

    // Controls
    void hue_changed();
    void saturation_changed();
    void value_changed();
    void change_cam();
    void clicked_team1_up();
    void clicked_team1_down();
    void clicked_team2_up();
    void clicked_team2_down();
    void team1_change();
    void team2_change();

    // Match clock
    void clicked_start();
    void timeout_run();
    void clicked_reset();

    // Overlay dialogs
    void start_dialog_open() override;
    void field_dialog_open() override;
    void help();
    void close_dialog();
    void dialog_close() override;
    void finish_game();

public:
    GameFlags &flags;

    QSpinBox *time_min = nullptr;
    QSpinBox *time_sec = nullptr;
    QSlider *hue_Slider = nullptr;
    QSlider *sat_Slider = nullptr;
    QSlider *val_Slider = nullptr;
    QLabel *hue_label = nullptr;
    QLabel *sat_label = nullptr;
    QLabel *val_label = nullptr;
    QLabel *team1_num = nullptr;
    QLabel *team2_num = nullptr;
    QLabel *video_label = nullptr;
    QPushButton *start_btn = nullptr;
    QPushButton *reset_btn = nullptr;
    QPushButton *change_cam_btn = nullptr;
    QPushButton *team1_up_btn = nullptr;
    QPushButton *team1_down_btn = nullptr;
    QPushButton *team2_up_btn = nullptr;
    QPushButton *team2_down_btn = nullptr;
    QPushButton *help_btn = nullptr;
    QPushButton *team1_color_btn = nullptr;
    QPushButton *team2_color_btn = nullptr;

    QTimer *timer = nullptr;
    std::unique_ptr<OverlayDialog> finish_dialog;
    QPushButton *finish_btn = nullptr;
    std::unique_ptr<OverlayDialog> field_dialog;
    std::unique_ptr<OverlayDialog> start_dialog;
    std::unique_ptr<OverlayDialog> help_dialog;
    QPushButton *help_ok_btn = nullptr;
    // Owned here until the first blurring dialog installs it on the page, which then owns it.
    QGraphicsBlurEffect *blur_effect = nullptr;

private:
    void find_widgets(const FormFile &form);
    void check_score_label(const FormFile &form, const QLabel *label) const;
    void set_start_button_picture();
    void blur_on();
    void blur_off();
    void change_score(QLabel *label, int &counter, int delta);
    static void make_modal_and_show(QDialog *dialog, int width, int height);
};
