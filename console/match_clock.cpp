#include "camera/link_monitor.h"
#include "camera/video_thread.h"
#include "console/link_status_view.h"
#include "console/picture_cover.h"
#include "console/window_class.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int tick_ms = 1000;
constexpr int reset_minutes = 5;
// How long RESET waits for its second press.
constexpr int reset_question_ms = 3000;
const char *const reset_question_picture =
    "QPushButton{border-image: url(:/image/image/Reset_confirm.png);}";
} // namespace

void WindowClass::set_start_button_picture() {
    start_btn_->setStyleSheet(
        flags_.start_flag == 1
            ? QStringLiteral("QPushButton{border-image: url(:/image/image/Stop_button.png);}")
            : QStringLiteral("QPushButton{border-image: url(:/image/image/Start_button.png);}"));
}

void WindowClass::clicked_start() {
    // START over the result begins the next match.
    if (cover_->is_open(finish_dialog_)) {
        close_result();
    }
    if (flags_.start_flag == 0) {
        // While the camera link runs without a live picture the referee is blind: the match
        // runs, and its clock waits for the first picture.
        const LinkMonitor &link = camthread_->link_monitor();
        clock_waits_for_picture_ = link.is_running() && link.status().state != LinkState::live;
        if (!clock_waits_for_picture_) {
            start_match_clock();
        }
        user_time = time_min_->value() * 60 + time_sec_->value();
        time_at_last_picture_ = user_time;
        // A resume from pause goes on without asking for the ball again.
        const bool starting = flags_.cam_calibration_flag != MatchPhase::paused;
        if (starting) {
            // The scores of the match before stayed on the page until now.
            if (result_on_page_) {
                clear_scores(flags_, ball_fields_, *this);
                result_on_page_ = false;
            }
            goals_.clear();
        }
        // The match begins before its first prompt, so that the record holds both.
        run_match(flags_, *this);
        taken_up_at_.clear();
        paused_by_camera_ = false;
        paused_by_help_ = false;
        link_status_->set_match_note(QString());
        if (starting) {
            playtime_minutes_ = time_min_->value();
            playtime_seconds_ = time_sec_->value();
            keep_settings();
            field_dialog_open();
            match_event(MatchEvent::prompt);
        }
    } else {
        timer_->stop();
        clock_waits_for_picture_ = false;
        pause_match(flags_, *this);
    }
    set_start_button_picture();
    show_match_note();
}

void WindowClass::start_match_clock() {
    timer_->start(tick_ms);
    clock_running_.start();
    seconds_ticked_ = 0;
}

void WindowClass::timeout_run() {
    // A timer that fires late (a window thread held up for a while) drops the ticks it
    // missed; the seconds that went meanwhile are taken off all at once.
    const qint64 gone = std::max<qint64>(
        1, (clock_running_.isValid() ? clock_running_.elapsed() / tick_ms : 0) - seconds_ticked_);
    seconds_ticked_ += gone;
    user_time = std::max(0, user_time - static_cast<int>(gone));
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

void WindowClass::press_reset() {
    if (reset_question_->isActive()) {
        disarm_reset();
        clicked_reset();
        return;
    }
    reset_btn_->setStyleSheet(QString::fromLatin1(reset_question_picture));
    reset_question_->start(reset_question_ms);
}

void WindowClass::disarm_reset() {
    reset_question_->stop();
    reset_btn_->setStyleSheet(reset_picture_);
}

void WindowClass::clicked_reset() {
    timer_->stop();
    time_min_->setValue(reset_minutes);
    time_sec_->setValue(0);
    reset_match(flags_, ball_fields_, *this, *this);
    goals_.clear();
    result_on_page_ = false;
    clock_waits_for_picture_ = false;
    paused_by_camera_ = false;
    paused_by_help_ = false;
    taken_up_at_.clear();
    link_status_->set_match_note(QString());
    dialog_close();
    set_start_button_picture();
    cover_->close(finish_dialog_);
    show_last_frame();
    show_match_note();
}
