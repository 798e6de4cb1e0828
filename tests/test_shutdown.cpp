#include "tests/support/form_geometry.h"
#include "tests/support/program_on_x.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"

#include <QtTest>

#include <memory>
#include <signal.h>

using namespace test_support;

namespace {

// How the operator, or the system, asks the program to end.
enum class Ending { close_request, sigterm, sigint };

// What is on screen when it is asked.
enum class State {
    camera_page,
    login_dialog,
    help_dialog,
    prompt_dialog,
    kickoff_dialog,
    result_dialog,
    help_under_overlay, // the help sheet with a prompt, kick-off or result dialog above it
};

// The program's fixed dialog sizes.
const QSize login_size(439, 346);
const QSize help_size(949, 784);
const QSize overlay_size(439, 524); // prompt, kick-off and result alike
const QPoint help_yes_centre(423 + 104 / 2, 734 + 40 / 2);
const QPoint login_button_centre(135 + 169 / 2, 190 + 47 / 2);

// A loopback address with no camera behind it: the stream fails at once and keeps failing.
const QString no_camera_host = QStringLiteral("127.0.8.61");

constexpr int step_timeout_ms = 15000;
// How long a click that should do nothing is given to show that it did something.
constexpr int blocked_click_wait_ms = 1500;
// Longer than the capture worker's longest wait on a stalled stream, with room to spare.
constexpr int exit_timeout_ms = 10000;

QPoint centre_on(const ProgramOnX &program, const QString &form, const QString &widget) {
    return widget_rect_in_form(shipped_form(form), widget).center() +
           program.main_window().geometry.topLeft();
}

QPoint game_page_centre(const ProgramOnX &program, const char *widget) {
    return centre_on(program, QStringLiteral("untitled.ui"), QString::fromLatin1(widget));
}

QPoint camera_page_centre(const ProgramOnX &program, const char *widget) {
    return centre_on(program, QStringLiteral("untitled3.ui"), QString::fromLatin1(widget));
}

bool only_the_main_window_shows(const ProgramOnX &program) {
    const QVector<TopLevelWindow> shown = program.windows().visible_top_levels();
    return shown.size() == 1 && shown.first().id == program.main_window().id;
}

// Drives the program from its first window to `state`, as an operator would.
class Operator {
public:
    explicit Operator(ProgramOnX &program) : program_(program) {}

    void open_login_dialog() {
        program_.click(camera_page_centre(program_, "cam_login_btn"));
        QVERIFY2(wait_for_window(login_size), "the login dialog did not open");
    }

    // Play: the game page with the help sheet over it.
    void press_play() {
        program_.click(camera_page_centre(program_, "cam_start_btn"));
        QVERIFY2(wait_for_window(help_size), "the help dialog did not open after play");
    }

    void close_help() {
        const TopLevelWindow help = program_.window_sized(help_size);
        QVERIFY(help.id != 0);
        program_.click(help.geometry.topLeft() + help_yes_centre);
        QVERIFY2(program_.wait_until([&] { return only_the_main_window_shows(program_); },
                                     step_timeout_ms),
                 "the help dialog's YES did not close it");
    }

    void set_clock(int minutes, int seconds) {
        set_spin_box("time_min", minutes);
        set_spin_box("time_sec", seconds);
    }

    // Start: the prompt for the ball opens. Returns its window.
    TopLevelWindow press_start() {
        program_.click(game_page_centre(program_, "start_btn"));
        TopLevelWindow prompt;
        program_.wait_until(
            [&] {
                prompt = program_.window_sized(overlay_size);
                return prompt.id != 0;
            },
            step_timeout_ms);
        return prompt;
    }

    void wait_for_line(const QByteArray &line) {
        QVERIFY2(program_.wait_until(
                     [&] { return program_.standard_output().split('\n').contains(line); },
                     step_timeout_ms),
                 line.constData());
    }

    bool wait_for_window(const QSize &size, unsigned long except = 0,
                         int timeout_ms = step_timeout_ms) {
        return program_.wait_until([&] { return program_.window_sized(size, except).id != 0; },
                                   timeout_ms);
    }

private:
    void set_spin_box(const char *name, int value) {
        program_.click(game_page_centre(program_, name));
        program_.key(QStringLiteral("ctrl+a"));
        program_.type(QString::number(value));
    }

    ProgramOnX &program_;
};

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(State)

class ShutdownTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void every_way_out_ends_the_program_cleanly_data();
    void every_way_out_ends_the_program_cleanly();
    void dialogs_still_block_the_window();
    void a_dialog_s_close_request_is_left_to_the_dialog();

private:
    void reach(ProgramOnX &program, State state);
    void ask_to_end(ProgramOnX &program, Ending ending);
    void expect_clean_exit(ProgramOnX &program);

    std::unique_ptr<XvfbServer> server_;
};

void ShutdownTest::initTestCase() {
    server_ = std::make_unique<XvfbServer>();
    QVERIFY2(server_->is_running(), "no X server could be started on displays :80 to :89");
}

void ShutdownTest::cleanupTestCase() {
    server_.reset();
}

void ShutdownTest::reach(ProgramOnX &program, State state) {
    Operator op(program);
    switch (state) {
    case State::camera_page:
        QVERIFY(only_the_main_window_shows(program));
        return;
    case State::login_dialog:
        op.open_login_dialog();
        return;
    case State::help_dialog:
        op.press_play();
        return;
    case State::prompt_dialog: {
        op.press_play();
        op.close_help();
        QVERIFY2(op.press_start().id != 0, "Start did not open the prompt");
        return;
    }
    case State::kickoff_dialog:
        op.press_play();
        op.close_help();
        op.press_start();
        op.wait_for_line("game start");
        QVERIFY2(op.wait_for_window(overlay_size), "no kick-off dialog after the kick-off");
        return;
    case State::result_dialog: {
        op.press_play();
        op.close_help();
        op.set_clock(0, 1);
        const TopLevelWindow prompt = op.press_start();
        QVERIFY2(prompt.id != 0, "Start did not open the prompt");
        // The result dialog is a window of its own, so it shows as another id.
        QVERIFY2(op.wait_for_window(overlay_size, prompt.id), "the clock ran out without result");
        return;
    }
    case State::help_under_overlay:
        QFAIL("not reachable without a moving ball");
    }
}

void ShutdownTest::ask_to_end(ProgramOnX &program, Ending ending) {
    switch (ending) {
    case Ending::close_request:
        QVERIFY(program.windows().send_close_request(program.main_window().id));
        return;
    case Ending::sigterm:
        QCOMPARE(::kill(static_cast<pid_t>(program.pid()), SIGTERM), 0);
        return;
    case Ending::sigint:
        QCOMPARE(::kill(static_cast<pid_t>(program.pid()), SIGINT), 0);
        return;
    }
}

void ShutdownTest::expect_clean_exit(ProgramOnX &program) {
    QVERIFY2(program.wait_for_exit(exit_timeout_ms), "the program is still running");
    QVERIFY2(!program.standard_error().contains("QThread: Destroyed while thread is still running"),
             program.standard_error().constData());
    QCOMPARE(program.exit_code(), 0);
}

void ShutdownTest::every_way_out_ends_the_program_cleanly_data() {
    QTest::addColumn<State>("state");
    QTest::addColumn<Ending>("ending");

    const struct {
        const char *name;
        State state;
    } states[] = {
        {"no dialog", State::camera_page},       {"login dialog", State::login_dialog},
        {"help dialog", State::help_dialog},     {"prompt, no camera", State::prompt_dialog},
        {"result dialog", State::result_dialog},
    };
    for (const auto &row : states) {
        QTest::addRow("%s, close request", row.name) << row.state << Ending::close_request;
    }
    QTest::newRow("prompt, no camera, SIGTERM") << State::prompt_dialog << Ending::sigterm;
    QTest::newRow("prompt, no camera, SIGINT") << State::prompt_dialog << Ending::sigint;
    QTest::newRow("login dialog, SIGTERM") << State::login_dialog << Ending::sigterm;
}

void ShutdownTest::every_way_out_ends_the_program_cleanly() {
    QFETCH(State, state);
    QFETCH(Ending, ending);

    ProgramOnX program(server_->display(), no_camera_host);
    QVERIFY2(program.start(), "the main window did not appear");
    reach(program, state);
    if (QTest::currentTestFailed()) {
        return;
    }
    ask_to_end(program, ending);
    expect_clean_exit(program);
}

void ShutdownTest::dialogs_still_block_the_window() {
    ProgramOnX program(server_->display(), no_camera_host);
    QVERIFY(program.start());
    Operator op(program);
    op.open_login_dialog();
    const QPoint play = camera_page_centre(program, "cam_start_btn");
    QVERIFY2(!program.window_sized(login_size).geometry.contains(play),
             "play lies under the login dialog");

    program.click(play);
    QVERIFY2(!op.wait_for_window(help_size, 0, blocked_click_wait_ms),
             "play was taken while the login dialog was open");

    // The same click works once the dialog is gone, so it was the dialog that held it back.
    const TopLevelWindow login = program.window_sized(login_size);
    program.click(login.geometry.topLeft() + login_button_centre);
    QVERIFY(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms));
    op.press_play();

    ask_to_end(program, Ending::close_request);
    expect_clean_exit(program);
}

void ShutdownTest::a_dialog_s_close_request_is_left_to_the_dialog() {
    ProgramOnX program(server_->display(), no_camera_host);
    QVERIFY(program.start());
    Operator op(program);
    op.press_play();
    const TopLevelWindow help = program.window_sized(help_size);

    QVERIFY(program.windows().send_close_request(help.id));
    QVERIFY2(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms),
        "the help dialog did not take its own close request");
    // The match can still be started: the window is there and takes clicks again.
    QVERIFY2(op.press_start().id != 0, "Start did not open the prompt");
    QVERIFY2(program.is_running(), "a dialog's close request ended the program");

    ask_to_end(program, Ending::close_request);
    expect_clean_exit(program);
}

QTEST_MAIN(ShutdownTest)
#include "test_shutdown.moc"
