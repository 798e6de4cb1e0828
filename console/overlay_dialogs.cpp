#include "camera/video_thread.h"
#include "console/live_picture_painter.h"
#include "console/window_class.h"

#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWindow>

namespace {
constexpr int overlay_width = 439;
constexpr int overlay_height = 524;
// The help sheet is shown at its own size, 949 x 718, so that it fits a 1366 x 768 screen;
// its OK sits centred in the blank strip the sheet leaves below its content.
constexpr int help_width = 949;
constexpr int help_height = 718;
const QRect help_ok_geometry(423, 666, 104, 40);
} // namespace

// The prompt and the kick-off picture are shown without modality: the page's layers hold back
// its input themselves and leave START/STOP and RESET usable. The help sheet and the result
// block the whole page.
void WindowClass::show_overlay(QDialog *dialog, Qt::WindowModality modality, int width,
                               int height) {
    dialog->setWindowModality(modality);
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    dialog->setFixedSize(width, height);
    stay_above_the_page(dialog);
    dialog->show();
    keep_help_on_top();
}

// A window manager keeps a window above the one it is transient for, so a click on the page
// does not bury the dialog under it.
void WindowClass::stay_above_the_page(QDialog *dialog) const {
    QWindow *page_window = window()->windowHandle();
    dialog->winId();
    if (page_window && dialog->windowHandle()) {
        dialog->windowHandle()->setTransientParent(page_window);
    }
}

// The help sheet stays above whatever opens while it is up and keeps taking input, so that
// its OK always closes it. Shown again, it is the top window and the modal one that counts.
void WindowClass::keep_help_on_top() {
    if (help_dialog_->isVisible()) {
        help_dialog_->hide();
        help_dialog_->show();
    }
}

void WindowClass::blur_on() {
    blur_effect_->setEnabled(true);
    // Installing the same effect again is a no-op.
    centralWidget()->setGraphicsEffect(blur_effect_);
}

void WindowClass::blur_off() {
    blur_effect_->setEnabled(false);
}

void WindowClass::start_dialog_open() {
    start_dialog_->setStyleSheet(
        QStringLiteral("border-image: url(:/dialog/image/gamestart.png);"));
    blur_on();
    show_overlay(start_dialog_.get(), Qt::NonModal, overlay_width, overlay_height);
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
    blur_on();
    show_overlay(field_dialog_.get(), Qt::NonModal, overlay_width, overlay_height);
}

void WindowClass::help() {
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
}

void WindowClass::dialog_close() {
    blur_off();
    field_dialog_->close();
    start_dialog_->close();
}

void WindowClass::finish_game() {
    end_match(flags_, ball_fields_, *this);
    blur_effect_->setEnabled(true);
    time_min_->setValue(0);
    time_sec_->setValue(0);
    finish_btn_->setGeometry(167, 461, 104, 40);
    finish_btn_->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/dialog/image/YES.png)}"));
    const int team1 = team1_num_->text().toInt();
    const int team2 = team2_num_->text().toInt();
    centralWidget()->setGraphicsEffect(blur_effect_);
    if (team1 > team2) {
        finish_dialog_->setStyleSheet(
            QStringLiteral("border-image: url(:/dialog/image/Team1_winner.png)"));
    } else if (team1 < team2) {
        finish_dialog_->setStyleSheet(
            QStringLiteral("border-image: url(:/dialog/image/Team2_winner.png)"));
    } else {
        finish_dialog_->setStyleSheet(QStringLiteral("border-image: url(:/dialog/image/Tie.png)"));
    }
    show_overlay(finish_dialog_.get(), Qt::ApplicationModal, overlay_width, overlay_height);
}
