#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <signal.h>

using namespace test_support;

namespace {

// How the operator, or the system, asks the program to end.
enum class Ending { close_request, sigterm, sigint, sighup };

// What is on screen when it is asked.
enum class State {
    camera_page,
    login_dialog,
    help_dialog,
    prompt_dialog,
    kickoff_dialog,
    result_dialog,
    help_under_overlay, // the help sheet over a card of the running match
};

// A loopback address with no camera behind it: the stream fails at once and keeps failing.
const QString no_camera_host = QStringLiteral("127.0.8.61");
// Addresses for the simulated camera; the next one is tried when another test holds one.
constexpr int first_camera_address = 62;
constexpr int last_camera_address = 69;

// FFmpeg's and OpenCV's switches for their own logging.
const char *const library_debug_switches[][2] = {
    {"OPENCV_VIDEOIO_DEBUG", "1"},   {"OPENCV_FFMPEG_DEBUG", "1"}, {"OPENCV_FFMPEG_LOGLEVEL", "56"},
    {"OPENCV_LOG_LEVEL", "VERBOSE"}, {"OPENCV_TRACE", "1"},
};

// Closing never waits on the camera, in whatever state its link is.
constexpr int exit_timeout_ms = 1000;

std::unique_ptr<CameraSimulator> start_camera(const QStringList &arguments) {
    for (int address = first_camera_address; address <= last_camera_address; ++address) {
        auto simulator = std::make_unique<CameraSimulator>(
            QStringList{"--host", QStringLiteral("127.0.8.%1").arg(address)} + arguments);
        if (simulator->start()) {
            return simulator;
        }
    }
    return nullptr;
}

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
    void a_dialog_s_close_request_does_what_escape_does();

private:
    void reach(ProgramOnX &program, State state);
    void ask_to_end(ProgramOnX &program, Ending ending);
    void expect_clean_exit(ProgramOnX &program);

    std::unique_ptr<XvfbServer> server_;
};

void ShutdownTest::initTestCase() {
    // The libraries' debug switches, all on, reach every program run here: the terminal
    // stays quiet all the same.
    for (const auto &debug_switch : library_debug_switches) {
        qputenv(debug_switch[0], debug_switch[1]);
    }
    server_ = std::make_unique<XvfbServer>();
    QVERIFY2(server_->is_running(), "no X server could be started on displays :80 to :119");
}

void ShutdownTest::cleanupTestCase() {
    for (const auto &debug_switch : library_debug_switches) {
        qunsetenv(debug_switch[0]);
    }
    server_.reset();
}

void ShutdownTest::reach(ProgramOnX &program, State state) {
    Operator op(program);
    bool reached = false;
    switch (state) {
    case State::camera_page:
        reached = only_the_main_window_shows(program) || op.fail("a dialog is open at start");
        break;
    case State::login_dialog:
        reached = op.open_login_dialog();
        break;
    case State::help_dialog:
        reached = op.press_play();
        break;
    case State::prompt_dialog:
        reached = op.press_play() && op.close_help() && op.press_start();
        break;
    case State::kickoff_dialog:
        // The camera films the ball lying on the centre spot: the first frame kicks off.
        reached = op.press_play() && op.close_help() && op.press_start() &&
                  op.wait_for_line("game start") &&
                  (!op.wait_for_card(QStringLiteral("gamestart")).isEmpty() ||
                   op.fail("no kick-off card"));
        break;
    case State::result_dialog: {
        reached = op.press_play() && op.close_help();
        if (!reached) {
            break;
        }
        op.set_clock(0, 1);
        reached = op.press_start() && (!op.wait_for_card(QStringLiteral("Tie")).isEmpty() ||
                                       op.fail("the clock ran out without a result card"));
        break;
    }
    case State::help_under_overlay:
        // The camera plays a match: kick-off, the ball in play, a goal and its prompt; the
        // help sheet over whichever card is up.
        reached = op.press_play() && op.close_help() && op.press_start() &&
                  op.wait_for_line("game start") && op.press_help_during_play();
        break;
    }
    QVERIFY2(reached, op.failure());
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
    case Ending::sighup:
        QCOMPARE(::kill(static_cast<pid_t>(program.pid()), SIGHUP), 0);
        return;
    }
}

void ShutdownTest::expect_clean_exit(ProgramOnX &program) {
    QVERIFY2(program.wait_for_exit(exit_timeout_ms), "the program is still running");
    // Nothing but the match's event lines, on standard output alone.
    QVERIFY2(without_no_sound_line(program.standard_error()).isEmpty(),
             program.standard_error().constData());
    const QRegularExpression event_line(
        QStringLiteral("^(game start|Put the ball in the center|"
                       "Team[12] wins! score \\[ team1 : \\d+  team2 : \\d+ \\])$"));
    for (const QByteArray &line : program.standard_output().split('\n')) {
        QVERIFY2(line.isEmpty() || event_line.match(QString::fromUtf8(line)).hasMatch(),
                 line.constData());
    }
    QCOMPARE(program.exit_code(), 0);
}

void ShutdownTest::every_way_out_ends_the_program_cleanly_data() {
    QTest::addColumn<State>("state");
    // The simulated camera's arguments; none: no camera answers.
    QTest::addColumn<QStringList>("camera");
    QTest::addColumn<Ending>("ending");

    const QStringList none;
    const QStringList empty_field{"--script", "empty"};
    const QStringList ball_on_spot{"--script", "centre"};
    const QStringList match{"--script", "match"};
    // The stream goes silent a moment after it opens, so the worker hangs in its read.
    const QStringList stalled{"--script", "empty", "--stall-after", "5"};
    // The worker waits in its open.
    const QStringList silent{"--silent"};
    const QStringList answers_late{"--answer-after", "8000"};
    // The worker pauses between tries.
    const QStringList wrong_password{"--password", "other"};
    // The worker waits on a connection that has gone quiet, the picture lost.
    const QStringList held_back{"--script", "empty", "--hold-after", "5", "--hold-for", "8000"};
    const QStringList rebooting{"--script", "empty", "--drop-after", "5", "--away-for", "8000"};

    const struct {
        const char *name;
        State state;
        QStringList camera;
    } states[] = {
        {"no dialog", State::camera_page, none},
        {"login dialog", State::login_dialog, none},
        {"help dialog", State::help_dialog, empty_field},
        {"prompt during a match", State::prompt_dialog, empty_field},
        {"prompt, no camera", State::prompt_dialog, none},
        {"kick-off dialog", State::kickoff_dialog, ball_on_spot},
        {"result dialog", State::result_dialog, empty_field},
        {"help dialog over a card", State::help_under_overlay, match},
        {"prompt, stream stalled", State::prompt_dialog, stalled},
        {"prompt, camera never answers", State::prompt_dialog, silent},
        {"prompt, camera answers late", State::prompt_dialog, answers_late},
        {"prompt, login refused", State::prompt_dialog, wrong_password},
        {"prompt, stream held back", State::prompt_dialog, held_back},
        {"prompt, camera rebooting", State::prompt_dialog, rebooting},
    };
    for (const auto &row : states) {
        QTest::addRow("%s, close request", row.name)
            << row.state << row.camera << Ending::close_request;
    }
    QTest::newRow("kick-off dialog, SIGTERM")
        << State::kickoff_dialog << ball_on_spot << Ending::sigterm;
    QTest::newRow("kick-off dialog, SIGINT")
        << State::kickoff_dialog << ball_on_spot << Ending::sigint;
    QTest::newRow("prompt during a match, SIGTERM")
        << State::prompt_dialog << empty_field << Ending::sigterm;
    QTest::newRow("prompt during a match, SIGINT")
        << State::prompt_dialog << empty_field << Ending::sigint;
    QTest::newRow("prompt, stream stalled, SIGTERM")
        << State::prompt_dialog << stalled << Ending::sigterm;
    QTest::newRow("login dialog, SIGINT") << State::login_dialog << none << Ending::sigint;
    // The terminal the program was started from has been closed.
    QTest::newRow("kick-off dialog, SIGHUP")
        << State::kickoff_dialog << ball_on_spot << Ending::sighup;
    QTest::newRow("prompt, stream stalled, SIGHUP")
        << State::prompt_dialog << stalled << Ending::sighup;
    QTest::newRow("camera page, SIGHUP") << State::camera_page << none << Ending::sighup;
    QTest::newRow("prompt, camera never answers, SIGTERM")
        << State::prompt_dialog << silent << Ending::sigterm;
}

void ShutdownTest::every_way_out_ends_the_program_cleanly() {
    QFETCH(State, state);
    QFETCH(QStringList, camera);
    QFETCH(Ending, ending);

    std::unique_ptr<CameraSimulator> simulator;
    QString camera_host = no_camera_host;
    if (!camera.isEmpty()) {
        simulator = start_camera(camera);
        QVERIFY2(simulator, "no simulated camera could be started");
        camera_host = simulator->host();
    }
    ProgramOnX program(server_->display(), camera_host);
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
    QVERIFY2(op.open_login_dialog(), op.failure());
    const QPoint play = camera_page_centre(program, "cam_start_btn");
    QVERIFY2(!program.window_sized(login_size).geometry.contains(play),
             "play lies under the login dialog");

    program.click(play);
    QVERIFY2(!op.wait_for_window(help_size, 0, blocked_click_wait_ms),
             "play was taken while the login dialog was open");

    // The same click works once the dialog is gone, so it was the dialog that held it back.
    program.key(QStringLiteral("Escape"));
    QVERIFY(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms));
    QVERIFY2(op.press_play(), op.failure());

    ask_to_end(program, Ending::close_request);
    expect_clean_exit(program);
}

void ShutdownTest::a_dialog_s_close_request_does_what_escape_does() {
    ProgramOnX program(server_->display(), no_camera_host);
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.press_play(), op.failure());
    const TopLevelWindow help = program.window_sized(help_size);

    // On the help sheet it is the sheet's YES.
    QVERIFY(program.windows().send_close_request(help.id));
    QVERIFY2(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms),
        "the help dialog did not take its own close request");
    // The match can still be started: the window is there and takes clicks again. Its prompt
    // is a part of the window, which no close request can take away on its own.
    QVERIFY2(op.press_start(), op.failure());
    QVERIFY(only_the_main_window_shows(program));
    QVERIFY2(program.is_running(), "a dialog's close request ended the program");

    ask_to_end(program, Ending::close_request);
    expect_clean_exit(program);
}

QTEST_MAIN(ShutdownTest)
#include "test_shutdown.moc"
