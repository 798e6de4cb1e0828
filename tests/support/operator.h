#pragma once

#include "tests/support/program_on_x.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Driving the real program on a test X server the way an operator does: clicks where the
// forms put the controls, and waits for the windows the program opens.
namespace test_support {

// The program's fixed dialog sizes.
const QSize login_size(439, 440);
const QSize help_size(949, 718);
const QSize overlay_size(439, 524);           // prompt, kick-off and result alike
const QRect help_yes_rect(423, 666, 104, 40); // within the help sheet
const QPoint help_yes_centre = help_yes_rect.center();
const QPoint login_button_centre(135 + 169 / 2, 262 + 47 / 2);

constexpr int step_timeout_ms = 15000;
// How long a click that should do nothing is given to show that it did something.
constexpr int blocked_click_wait_ms = 1500;

QPoint game_page_centre(const ProgramOnX &program, const char *widget);
// Where the game page's `widget` lies on the screen.
QRect game_page_rect(const ProgramOnX &program, const char *widget);
QPoint camera_page_centre(const ProgramOnX &program, const char *widget);
bool only_the_main_window_shows(const ProgramOnX &program);

// Drives the program from its first window towards a state, as an operator would. Each step
// returns false, with the reason in failure(), when the program did not answer as expected.
class Operator {
public:
    explicit Operator(ProgramOnX &program) : program_(program) {}

    const char *failure() const { return failure_.constData(); }

    bool open_login_dialog() {
        program_.click(camera_page_centre(program_, "cam_login_btn"));
        return wait_for_window(login_size) || fail("the login dialog did not open");
    }

    // Play: the game page with the help sheet over it.
    bool press_play() {
        program_.click(camera_page_centre(program_, "cam_start_btn"));
        return wait_for_window(help_size) || fail("the help dialog did not open after play");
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

    // Start: the prompt for the ball opens; `prompt` is its window.
    bool press_start(TopLevelWindow *prompt = nullptr) {
        program_.click(game_page_centre(program_, "start_btn"));
        TopLevelWindow shown;
        program_.wait_until(
            [&] {
                shown = program_.window_sized(overlay_size);
                return shown.id != 0;
            },
            step_timeout_ms);
        if (prompt) {
            *prompt = shown;
        }
        return shown.id != 0 || fail("Start did not open the prompt");
    }

    bool wait_for_line(const QByteArray &line) {
        return program_.wait_until(
                   [&] { return program_.standard_output().split('\n').contains(line); },
                   step_timeout_ms) ||
               fail("no line '" + line + "' on standard output");
    }

    // The help button, pressed while the ball is in play: the page takes the click only
    // while no overlay dialog is open, so it is tried again after a goal's prompt.
    bool press_help_during_play() {
        for (int attempt = 0; attempt < help_attempts; ++attempt) {
            program_.wait_until([&] { return only_the_main_window_shows(program_); },
                                step_timeout_ms);
            program_.click(game_page_centre(program_, "help_btn"));
            if (wait_for_window(help_size, 0, blocked_click_wait_ms)) {
                return true;
            }
        }
        return fail("the help button never opened the help dialog during play");
    }

    bool wait_for_window(const QSize &size, unsigned long except = 0,
                         int timeout_ms = step_timeout_ms) {
        return program_.wait_until([&] { return program_.window_sized(size, except).id != 0; },
                                   timeout_ms);
    }

    bool fail(const QByteArray &why) {
        failure_ = why;
        return false;
    }

private:
    static constexpr int help_attempts = 5;

    void set_spin_box(const char *name, int value) {
        program_.click(game_page_centre(program_, name));
        program_.key(QStringLiteral("ctrl+a"));
        program_.type(QString::number(value));
    }

    ProgramOnX &program_;
    QByteArray failure_;
};

} // namespace test_support
