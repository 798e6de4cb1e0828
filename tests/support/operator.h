#pragma once

#include "tests/support/cards_on_screen.h"
#include "tests/support/program_on_x.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// Driving the real program on a test X server the way an operator does: clicks where the
// forms put the controls, and waits for the windows the program opens.
namespace test_support {

// The program's fixed dialog sizes.
const QSize login_size(439, 440);
const QSize help_size(949, 718);
const QRect help_yes_rect(423, 666, 104, 40); // within the help sheet
const QPoint help_yes_centre = help_yes_rect.center();
const QPoint login_button_centre(135 + 169 / 2, 262 + 47 / 2);

constexpr int step_timeout_ms = 15000;
// The two pictures of START/STOP.
const QStringList start_stop{QStringLiteral(":/image/image/Start_button.png"),
                             QStringLiteral(":/image/image/Stop_button.png")};
// How long a click that should do nothing is given to show that it did something.
constexpr int blocked_click_wait_ms = 1500;

QPoint game_page_centre(const ProgramOnX &program, const char *widget);
// Where the game page's `widget` lies on the screen.
QRect game_page_rect(const ProgramOnX &program, const char *widget);
QPoint camera_page_centre(const ProgramOnX &program, const char *widget);
// What the game page shows now: the main window's picture, with the pointer moved off the
// controls so that none shows its hover look.
QImage game_page(ProgramOnX &program, const QString &display);
// The part of a picture of the main window that lies at `on_screen`.
QImage part(const QImage &page, const ProgramOnX &program, const QRect &on_screen);
// Where a threshold slider's knob stands at `value` of `maximum`.
QPoint slider_knob(const ProgramOnX &program, const char *slider, int value, int maximum);
bool only_the_main_window_shows(const ProgramOnX &program);

// Drives the program from its first window towards a state, as an operator would. Each step
// returns false, with the reason in failure(), when the program did not answer as expected.
class Operator {
public:
    explicit Operator(ProgramOnX &program) : program_(program) {}

    const char *failure() const { return failure_.constData(); }

    bool open_login_dialog() {
        program_.click(camera_page_centre(program_, "cam_login_btn"));
        return wait_for_dialog(login_size) || fail("the login dialog did not open");
    }

    // Play: the game page with the help sheet over it.
    bool press_play() {
        program_.click(camera_page_centre(program_, "cam_start_btn"));
        return wait_for_dialog(help_size) || fail("the help dialog did not open after play");
    }

    bool close_help() {
        const TopLevelWindow help = program_.window_sized(help_size);
        if (help.id == 0) {
            return fail("no help dialog to close");
        }
        program_.click(help.geometry.topLeft() + help_yes_centre);
        return program_.wait_until([&] { return only_the_main_window_shows(program_); },
                                   step_timeout_ms) ||
               fail("the help dialog's YES did not close it");
    }

    void set_clock(int minutes, int seconds) {
        set_spin_box("time_min", minutes);
        set_spin_box("time_sec", seconds);
    }

    // Start: the button turns to STOP. Over the live picture a card asks for the ball or,
    // with the ball already in the centre, shows the kick-off.
    bool press_start() {
        program_.click(game_page_centre(program_, "start_btn"));
        return program_.wait_until(
                   [&] {
                       return button_picture_on_screen(program_, "start_btn", start_stop) ==
                              start_stop[1];
                   },
                   step_timeout_ms) ||
               fail("Start did not start the match");
    }

    // Until the card drawn from `picture` lies over the live picture; any card when empty.
    // The name of the card shown, or empty when none came.
    QString wait_for_card(const QString &picture = {}, int timeout_ms = step_timeout_ms) {
        QString shown;
        program_.wait_until(
            [&] {
                shown = card_on_screen(program_);
                return picture.isEmpty() ? !shown.isEmpty() : shown == picture;
            },
            timeout_ms);
        return picture.isEmpty() || shown == picture ? shown : QString();
    }

    bool wait_for_line(const QByteArray &line) {
        return program_.wait_until(
                   [&] { return program_.standard_output().split('\n').contains(line); },
                   step_timeout_ms) ||
               fail("no line '" + line + "' on standard output");
    }

    // The help button, pressed while the ball is in play: whatever card is up, it takes the
    // click.
    bool press_help_during_play() {
        program_.click(game_page_centre(program_, "help_btn"));
        return wait_for_dialog(help_size) ||
               fail("the help button did not open the help dialog during play");
    }

    // RESET, asked and answered: two presses.
    void press_reset_twice() {
        program_.click(game_page_centre(program_, "reset_btn"));
        program_.click(game_page_centre(program_, "reset_btn"));
    }

    bool wait_for_window(const QSize &size, unsigned long except = 0,
                         int timeout_ms = step_timeout_ms) {
        return program_.wait_until([&] { return program_.window_sized(size, except).id != 0; },
                                   timeout_ms);
    }

    // Until a dialog sized `size` is on screen with the keyboard's focus: it takes the focus
    // a moment after it is mapped, and a key before that goes to the page beneath.
    bool wait_for_dialog(const QSize &size) {
        return program_.wait_until(
            [&] {
                const TopLevelWindow dialog = program_.window_sized(size);
                return dialog.id != 0 && program_.windows().has_focus(dialog.id);
            },
            step_timeout_ms);
    }

    bool fail(const QByteArray &why) {
        failure_ = why;
        return false;
    }

private:
    void set_spin_box(const char *name, int value) {
        program_.click(game_page_centre(program_, name));
        program_.key(QStringLiteral("ctrl+a"));
        program_.type(QString::number(value));
    }

    ProgramOnX &program_;
    QByteArray failure_;
};

} // namespace test_support
