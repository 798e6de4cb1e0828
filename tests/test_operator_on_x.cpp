// The real program on a private X server, driven with the keyboard and the mouse as an
// operator does: the login box, the help sheet, and the controls that stay in reach while a
// dialog is up. Also what the running program keeps in memory.
#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/screenshot.h"
#include "tests/support/xvfb_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

const QRect screen(0, 0, 1366, 768);
// Longer than a tick of the match clock, with room to spare.
constexpr int clock_watch_ms = 2500;

// What the game page shows now: the main window's picture, with the pointer moved off the
// controls so that none shows its hover look.
QImage game_page(ProgramOnX &program, const QString &display) {
    // Below the panels, where the page shows only its background.
    program.move_pointer(program.main_window().geometry.topLeft() + QPoint(700, 760));
    return screenshot(display, program.main_window().id);
}

QImage part(const QImage &page, const ProgramOnX &program, const QRect &on_screen) {
    return page.copy(on_screen.translated(-program.main_window().geometry.topLeft()));
}

// The inside of a button, where only its own picture is drawn, not the page around its
// rounded corners.
QRect face(const QRect &button) {
    return button.adjusted(14, 14, -14, -14);
}

// Whether the seconds of the match clock change within `ms`.
bool clock_moves(ProgramOnX &program, const QString &display, int ms) {
    const QRect seconds = game_page_rect(program, "time_sec");
    const QImage before = part(screenshot(display, program.main_window().id), program, seconds);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QTest::qWait(250);
        if (part(screenshot(display, program.main_window().id), program, seconds) != before) {
            return true;
        }
    }
    return false;
}

} // namespace

class OperatorOnXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void login_box_takes_typing();
    void help_sheet_fits_the_screen_data();
    void help_sheet_fits_the_screen();
    void stop_and_reset_work_under_the_dialog_data();
    void stop_and_reset_work_under_the_dialog();
    void help_ok_works_under_a_goal_prompt();
    void unused_libraries_stay_out_data();
    void unused_libraries_stay_out();

private:
    std::unique_ptr<XvfbServer> server_;
};

void OperatorOnXTest::initTestCase() {
    server_ = std::make_unique<XvfbServer>();
    QVERIFY2(server_->is_running(), "no X server could be started on displays :80 to :89");
}

void OperatorOnXTest::cleanupTestCase() {
    server_.reset();
}

void OperatorOnXTest::login_box_takes_typing() {
    // The camera takes only these credentials; the ball lies on the centre spot, so the match
    // kicks off as soon as frames arrive, and only right credentials bring frames.
    CameraSimulator camera(
        {"--host", "127.0.11.1", "--script", "centre", "--user", "ref7", "--password", "k2"});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    ProgramOnX program(server_->display(), camera.host());
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.open_login_dialog(), op.failure());

    // The box opens in the address, which holds the camera's. Tab to the user ID, wrong
    // first; Tab to the password, on to LOGIN, round by the address to the user ID again,
    // which is then put right. A Tab that stopped at the caution note would leave the wrong
    // user ID, and the camera would send nothing.
    program.key(QStringLiteral("Tab"));
    program.type(QStringLiteral("wrong"));
    program.key(QStringLiteral("Tab"));
    program.type(QStringLiteral("k2"));
    program.key(QStringLiteral("Tab"));
    program.key(QStringLiteral("Tab"));
    program.key(QStringLiteral("Tab"));
    program.key(QStringLiteral("ctrl+a"));
    program.type(QStringLiteral("ref7"));
    // Tab, Tab: LOGIN, pressed with the space bar. The camera answers, and the box closes.
    program.key(QStringLiteral("Tab"));
    program.key(QStringLiteral("Tab"));
    program.key(QStringLiteral("space"));
    QVERIFY2(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms),
        "the login box did not close once the camera answered");

    QVERIFY2(op.press_play() && op.close_help() && op.press_start(), op.failure());
    QVERIFY2(op.wait_for_line("game start"), program.standard_output().constData());
}

void OperatorOnXTest::help_sheet_fits_the_screen_data() {
    QTest::addColumn<QString>("closed_with"); // "OK" or an xdotool key
    QTest::newRow("OK") << "OK";
    QTest::newRow("Escape") << "Escape";
}

void OperatorOnXTest::help_sheet_fits_the_screen() {
    QFETCH(QString, closed_with);
    ProgramOnX program(server_->display(), QStringLiteral("127.0.11.2"));
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.press_play(), op.failure());
    const TopLevelWindow help = program.window_sized(help_size);
    QVERIFY2(screen.contains(help.geometry),
             qPrintable(QStringLiteral("the help sheet lies at %1,%2")
                            .arg(help.geometry.x())
                            .arg(help.geometry.y())));
    QVERIFY(screen.contains(help_yes_rect.translated(help.geometry.topLeft())));

    if (closed_with == QLatin1String("OK")) {
        QVERIFY2(op.close_help(), op.failure());
        return;
    }
    program.key(closed_with);
    QVERIFY2(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms),
        "Escape did not close the help sheet");
}

void OperatorOnXTest::stop_and_reset_work_under_the_dialog_data() {
    QTest::addColumn<QStringList>("camera"); // empty: no camera answers, no picture at all
    QTest::addColumn<QByteArray>("dialog_line");
    QTest::newRow("prompt, no camera") << QStringList{} << QByteArray();
    // The ball lies on the centre spot: the kick-off picture comes up and stays.
    QTest::newRow("kick-off picture")
        << QStringList{"--host", "127.0.11.4", "--script", "centre"} << QByteArray("game start");
}

void OperatorOnXTest::stop_and_reset_work_under_the_dialog() {
    QFETCH(QStringList, camera);
    QFETCH(QByteArray, dialog_line);
    CameraSimulator simulator(camera);
    if (!camera.isEmpty()) {
        QVERIFY2(simulator.start(), qPrintable(simulator.error_text()));
    }
    ProgramOnX program(server_->display(),
                       camera.isEmpty() ? QStringLiteral("127.0.11.3") : simulator.host());
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    const QImage idle = game_page(program, server_->display());
    QVERIFY2(op.press_start(), op.failure());
    if (!dialog_line.isEmpty()) {
        QVERIFY2(op.wait_for_line(dialog_line), op.failure());
    }
    const auto dialog_up = [&] { return program.window_sized(overlay_size).id != 0; };
    QVERIFY(program.wait_until(dialog_up, step_timeout_ms));
    QVERIFY2(clock_moves(program, server_->display(), clock_watch_ms), "the clock is not running");

    // STOP: the clock stands still and the dialog stays.
    program.click(game_page_centre(program, "start_btn"));
    QTest::qWait(300);
    QVERIFY2(!clock_moves(program, server_->display(), clock_watch_ms), "STOP did not stop it");
    QVERIFY(dialog_up());

    // The page around the two controls is blurred; they are drawn as on the plain page: the
    // START picture is back, and RESET is as it always was.
    const QImage covered = game_page(program, server_->display());
    for (const char *control : {"start_btn", "reset_btn"}) {
        const QRect inside = face(game_page_rect(program, control));
        QVERIFY2(part(covered, program, inside) == part(idle, program, inside), control);
    }
    const QRect score = game_page_rect(program, "team1_num");
    QVERIFY2(part(covered, program, score) != part(idle, program, score),
             "the page is not blurred under the dialog");

    // Every other click on the page is still held back: "?" opens no help sheet.
    program.click(game_page_centre(program, "help_btn"));
    QVERIFY2(!op.wait_for_window(help_size, 0, blocked_click_wait_ms),
             "the help button took a click under the dialog");

    // START again: the clock goes on; RESET: the match ends and the dialog goes.
    program.click(game_page_centre(program, "start_btn"));
    QVERIFY2(clock_moves(program, server_->display(), clock_watch_ms), "START did not resume");
    program.click(game_page_centre(program, "reset_btn"));
    QVERIFY2(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms),
        "RESET did not close the dialog");
    const QImage reset = game_page(program, server_->display());
    QCOMPARE(part(reset, program, game_page_rect(program, "time_sec")),
             part(idle, program, game_page_rect(program, "time_sec")));
}

void OperatorOnXTest::help_ok_works_under_a_goal_prompt() {
    // A scripted match: kick-off, the ball over an edge, the next prompt, and so on.
    CameraSimulator camera({"--host", "127.0.11.5", "--script", "match", "--fps", "50"});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    ProgramOnX program(server_->display(), camera.host());
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help() && op.press_start() &&
                 op.wait_for_line("game start") && op.press_help_during_play(),
             op.failure());
    // A prompt or the kick-off picture opens while the help sheet is up...
    QVERIFY2(program.wait_until(
                 [&] {
                     return program.window_sized(help_size).id != 0 &&
                            program.window_sized(overlay_size).id != 0;
                 },
                 step_timeout_ms),
             "no dialog opened over the help sheet");
    // ...and the sheet's OK still closes it. Given as long as any other step: on a loaded
    // machine, a second and a half was not always enough for the window to go.
    const TopLevelWindow help = program.window_sized(help_size);
    program.click(help.geometry.topLeft() + help_yes_centre);
    QVERIFY2(program.wait_until([&] { return program.window_sized(help_size).id == 0; },
                                step_timeout_ms),
             "the help sheet's OK did nothing");
}

void OperatorOnXTest::unused_libraries_stay_out_data() {
    QTest::addColumn<QByteArray>("path_part"); // of a file the process must not map
    // The form loader opens these plugins by itself unless kept from them; the web view's
    // and the Quick widget's bring a browser engine and OpenGL.
    QTest::newRow("form designer plugin") << QByteArray("/plugins/designer/");
    // Opening OpenGL maps the software renderer and, with it, its shader compiler.
    QTest::newRow("OpenGL driver") << QByteArray("_dri.so");
    QTest::newRow("shader compiler") << QByteArray("/libLLVM");
    QTest::newRow("browser engine") << QByteArray("/libQt5WebKit");
}

void OperatorOnXTest::unused_libraries_stay_out() {
    QFETCH(QByteArray, path_part);
    CameraSimulator camera({"--host", "127.0.11.6"});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    ProgramOnX program(server_->display(), camera.host());
    QVERIFY(program.start());
    Operator op(program);
    // The game page showing the camera's picture: both forms loaded, frames painted.
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.pid()));
    QVERIFY2(maps.open(QIODevice::ReadOnly), qPrintable(maps.errorString()));
    const QList<QByteArray> lines = maps.readAll().split('\n');
    QVERIFY(lines.size() > 100); // the program's own libraries at the least
    for (const QByteArray &line : lines) {
        QVERIFY2(!line.contains(path_part), line.constData());
    }
}

QTEST_MAIN(OperatorOnXTest)
#include "test_operator_on_x.moc"
