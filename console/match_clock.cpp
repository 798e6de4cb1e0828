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
    start_btn_->setStyleSheet(
        flags_.start_flag == 1
            ? QStringLiteral("QPushButton{border-image: url(:/image/image/Stop_button.png);}")
            : QStringLiteral("QPushButton{border-image: url(:/image/image/Start_button.png);}"));
}

void WindowClass::clicked_start() {
    if (flags_.start_flag == 0) {
        timer_->start(tick_ms);
        user_time = time_min_->value() * 60 + time_sec_->value();
        // A resume from pause goes on without asking for the ball again.
        const bool starting = flags_.cam_calibration_flag != MatchPhase::paused;
        // The match begins before its first prompt, so that the record holds both.
        run_match(flags_, *this);
        if (starting) {
            playtime_minutes_ = time_min_->value();
            playtime_seconds_ = time_sec_->value();
            keep_settings();
            field_dialog_open();
            match_event(MatchEvent::prompt);
        }
    } else {
        timer_->stop();
        pause_match(flags_, *this);
    }
    set_start_button_picture();
}

void WindowClass::timeout_run() {
    --user_time;
    // Minutes are not wrapped: an hour or more left shows as 60.
    time_min_->setValue(user_time / 60);
    time_sec_->setValue(user_time % 60);
    if (user_time > 0) {
        match_event(MatchEvent::clock);
    } else {
        timer_->stop();
        dialog_close();
        finish_game();
    }
}

void WindowClass::clicked_reset() {
    timer_->stop();
    time_min_->setValue(reset_minutes);
    time_sec_->setValue(0);
    reset_match(flags_, ball_fields_, *this, *this);
    dialog_close();
    set_start_button_picture();
    blur_off();
    finish_dialog_->close();
}
