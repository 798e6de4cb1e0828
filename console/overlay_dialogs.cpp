#include "camera/video_thread.h"
#include "console/picture_cover.h"
#include "console/window_class.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWindow>

namespace {
// The help sheet is shown at its own size, 949 x 718, so that it fits a 1366 x 768 screen;
// its OK sits centred in the blank strip the sheet leaves below its content.
constexpr int help_width = 949;
constexpr int help_height = 718;
const QRect help_ok_geometry(423, 666, 104, 40);
} // namespace

// A window manager keeps a window above the one it is transient for, so a click on the page
// does not bury the help sheet under it.
void WindowClass::stay_above_the_page(QDialog *dialog) const {
    // The page is drawn in a scaled view: the window on screen is the view's.
    QWidget *shown_in = window();
    if (const QGraphicsProxyWidget *proxy = shown_in->graphicsProxyWidget()) {
        if (proxy->scene() && !proxy->scene()->views().isEmpty()) {
            shown_in = proxy->scene()->views().first()->window();
        }
    }
    QWindow *page_window = shown_in->windowHandle();
    dialog->winId();
    if (page_window && dialog->windowHandle()) {
        dialog->windowHandle()->setTransientParent(page_window);
    }
    // Closed, a dialog gives the keys back to its parent's window, which inside the view is
    // not one on screen: the view takes them, so the page's shortcuts work at once. Only a
    // window on screen can take them; X refuses the others with an error. Connected anew for
    // each showing, the one before let go first: a lambda cannot be told apart from it.
    disconnect(dialog, &QDialog::finished, shown_in, nullptr);
    connect(dialog, &QDialog::finished, shown_in, [shown_in] {
        if (shown_in->isVisible() && !shown_in->isActiveWindow()) {
            shown_in->activateWindow();
        }
    });
}

// The prompt and the kick-off card lie over the live picture alone: everything beside it
// stays sharp and usable, so that the colour can be checked, a goal corrected and the clock
// stopped while the referee waits for the ball.
void WindowClass::open_card(QWidget *card) {
    const bool was_covered = cover_->isVisible();
    cover_->open(card);
    if (!was_covered && cover_->isVisible()) {
        cover_->show_behind(last_picture_);
    }
}

void WindowClass::start_dialog_open() {
    start_dialog_->setStyleSheet(
        QStringLiteral("border-image: url(:/dialog/image/gamestart.png);"));
    open_card(start_dialog_);
}

void WindowClass::field_dialog_open() {
    switch (flags_.text_flag) {
    case LastScorer::team1:
        field_dialog_->setStyleSheet(
            QStringLiteral("border-image: url(:/dialog/image/team1_win.png);"));
        break;
    case LastScorer::team2:
        field_dialog_->setStyleSheet(
            QStringLiteral("border-image: url(:/dialog/image/team2_win.png);"));
        break;
    default:
        field_dialog_->setStyleSheet(
            QStringLiteral("border-image: url(:/dialog/image/ball center.png);"));
        break;
    }
    no_ball_since_.restart();
    open_card(field_dialog_);
}

// The help sheet covers the page and takes all input until its OK. A match running meanwhile
// is paused, and goes on when the sheet closes.
void WindowClass::help() {
    if (flags_.cam_calibration_flag == MatchPhase::running && !help_dialog_->isVisible()) {
        clicked_start();
        paused_by_help_ = true;
    }
    help_ok_btn_->setGeometry(help_ok_geometry);
    help_ok_btn_->setStyleSheet(QStringLiteral("border-image: url(:/dialog/image/YES.png)"));
    help_dialog_->setWindowFlags(Qt::FramelessWindowHint);
    help_dialog_->setWindowTitle(QStringLiteral("Help"));
    help_dialog_->setStyleSheet(QStringLiteral("border-image: url(:/dialog/image/K_안내문.png)"));
    help_dialog_->setWindowModality(Qt::ApplicationModal);
    help_dialog_->setFixedSize(help_width, help_height);
    stay_above_the_page(help_dialog_.get());
    help_dialog_->show();
}

// Only the help sheet: a prompt under it keeps asking for the ball until the referee sees it.
void WindowClass::close_dialog() {
    help_dialog_->close();
    // The keys go back to the page, also where no window manager hands them on.
    window()->activateWindow();
    if (paused_by_help_) {
        paused_by_help_ = false;
        // Still paused as the sheet left it: neither the operator nor the camera changed it.
        if (flags_.cam_calibration_flag == MatchPhase::paused && !paused_by_camera_) {
            clicked_start();
        }
    }
}

void WindowClass::dialog_close() {
    const bool was_covered = cover_->isVisible();
    cover_->close(field_dialog_);
    cover_->close(start_dialog_);
    if (was_covered && !cover_->isVisible()) {
        show_last_frame();
    }
    show_match_note();
}

void WindowClass::finish_game() {
    end_match(flags_, ball_fields_, *this);
    result_on_page_ = true;
    time_min_->setValue(0);
    time_sec_->setValue(0);
    finish_btn_->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/dialog/image/YES.png)}"));
    show_result();
    open_card(finish_dialog_);
    show_match_note();
}

// The winner's picture or the draw's, by the scores as integers, and the final score in the
// card's lower band.
void WindowClass::show_result() {
    const int team1 = team1_num_->text().toInt();
    const int team2 = team2_num_->text().toInt();
    if (team1 > team2) {
        finish_dialog_->setStyleSheet(
            QStringLiteral("border-image: url(:/dialog/image/Team1_winner.png)"));
    } else if (team1 < team2) {
        finish_dialog_->setStyleSheet(
            QStringLiteral("border-image: url(:/dialog/image/Team2_winner.png)"));
    } else {
        finish_dialog_->setStyleSheet(QStringLiteral("border-image: url(:/dialog/image/Tie.png)"));
    }
    final_score_->setText(team1_num_->text() + QStringLiteral(" : ") + team2_num_->text());
}

void WindowClass::close_result() {
    tell_audience_soon();
    cover_->close(finish_dialog_);
    show_last_frame();
    // Over: START begins the next match, over the length of the one just played.
    flags_.start_flag = 0;
    set_start_button_picture();
    time_min_->setValue(playtime_minutes_);
    time_sec_->setValue(playtime_seconds_);
}
