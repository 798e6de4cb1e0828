#include "camera/video_thread.h"
#include "console/window_class.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
constexpr int tick_ms = 1000;
constexpr int reset_minutes = 5;
} // namespace

void WindowClass::set_start_button_picture() {
    start_btn->setStyleSheet(
        flags.start_flag == 1
            ? QStringLiteral("QPushButton{border-image: url(:/image/image/Stop_button.png);}")
            : QStringLiteral("QPushButton{border-image: url(:/image/image/Start_button.png);}"));
}

void WindowClass::clicked_start() {
    if (flags.start_flag == 0) {
        timer->start(tick_ms);
        user_time = time_min->value() * 60 + time_sec->value();
        // A resume from pause goes on without asking for the ball again.
        if (flags.cam_calibration_flag != MatchPhase::paused) {
            field_dialog_open();
        }
        flags.cam_calibration_flag = MatchPhase::running;
        flags.start_flag = 1;
    } else {
        timer->stop();
        flags.cam_calibration_flag = MatchPhase::paused;
        flags.start_flag = 0;
    }
    set_start_button_picture();
}

void WindowClass::timeout_run() {
    --user_time;
    // Minutes are not wrapped: an hour or more left shows as 60.
    time_min->setValue(user_time / 60);
    time_sec->setValue(user_time % 60);
    if (user_time <= 0) {
        flags.cam_calibration_flag = MatchPhase::not_running;
        timer->stop();
        dialog_close();
        finish_game();
    }
}

void WindowClass::clicked_reset() {
    timer->stop();
    time_min->setValue(reset_minutes);
    time_sec->setValue(0);
    team1_num->setText(QStringLiteral("0"));
    team2_num->setText(QStringLiteral("0"));
    camthread->right_score = 0;
    camthread->left_score = 0;
    camthread->enter(RefereeState::waiting_for_ball);
    flags.text_flag = LastScorer::none;
    flags.cam_calibration_flag = MatchPhase::not_running;
    dialog_close();
    flags.start_flag = 0;
    set_start_button_picture();
    blur_off();
    finish_dialog->close();
}
