// The real program on a private X server, driven with the keyboard and the mouse as an
// operator does: the login box, the help sheet, the controls that stay in reach while a card
// is up, undo, RESET's question and the clock while the camera is away. Also what the running
// program keeps in memory.
#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_camera.h"
#include "tests/support/program_on_x.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>

#include <memory>

using namespace test_support;

namespace {

const QRect screen(0, 0, 1366, 768);
// Longer than a tick of the match clock, with room to spare.
constexpr int clock_watch_ms = 2500;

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

// The events of the match record begun last, in order.
QStringList events_of(const ProgramOnX &program) {
    QStringList events;
    for (const QJsonObject &line : newest_record(program.record_folder())) {
        events.append(line.value(QStringLiteral("event")).toString());
    }
    return events;
}

// The last line of the match record with `event`, or an empty object.
QJsonObject last_line(const ProgramOnX &program, const QString &event) {
    const QList<QJsonObject> lines = newest_record(program.record_folder());
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->value(QStringLiteral("event")).toString() == event) {
            return *line;
        }
    }
    return {};
}

// The share of the live picture's pixels that are grey, and dim, as the ball-mask view shows
// all but the ball.
double dim_grey_share(ProgramOnX &program) {
    const QImage page = game_page(program, program.display());
    const QImage picture = part(page, program, game_page_rect(program, "video_label"));
    int grey = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int spread =
                std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            grey += spread <= 6 && qGray(p) <= 110 ? 1 : 0;
        }
    }
    return double(grey) / (picture.width() * picture.height());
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
    void colour_can_be_checked_under_the_prompt();
    void stop_and_reset_work_under_the_dialog_data();
    void stop_and_reset_work_under_the_dialog();
    void triangles_work_under_every_card_data();
    void triangles_work_under_every_card();
    void ctrl_z_takes_a_goal_back();
    void camera_outage_leaves_the_time_left();
    void help_pauses_the_match_during_play();
    void unused_libraries_stay_out_data();
    void unused_libraries_stay_out();

private:
    std::unique_ptr<XvfbServer> server_;
};

void OperatorOnXTest::initTestCase() {
    server_ = std::make_unique<XvfbServer>();
    QVERIFY2(server_->is_running(), "no X server could be started on displays :80 to :119");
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

void OperatorOnXTest::colour_can_be_checked_under_the_prompt() {
    // The ball lies on the centre spot, but the hue band set too narrow does not take it.
    ProgramOnCamera on_camera(server_->display(), {"--host", "127.0.11.7", "--script", "centre"});
    QVERIFY2(on_camera.open_game_page(), on_camera.failure());
    ProgramOnX &program = on_camera.program;
    Operator &op = on_camera.op;
    program.drag(slider_knob(program, "hue_Slider", 17, 30),
                 game_page_rect(program, "hue_Slider").topRight() + QPoint(40, 20));
    QVERIFY2(op.press_start(), op.failure());
    QVERIFY(!op.wait_for_card(QStringLiteral("ball center")).isEmpty());
    QTest::qWait(1500);
    QVERIFY2(!program.standard_output().contains("game start"), "the ball was seen all the same");

    // ON/OFF under the prompt: the ball mask, all dim grey with nothing in the band, and back.
    const double colour_grey = dim_grey_share(program);
    program.click(game_page_centre(program, "change_cam_btn"));
    QVERIFY2(program.wait_until([&] { return dim_grey_share(program) > 0.95; }, step_timeout_ms),
             qPrintable(QStringLiteral("grey before: %1").arg(colour_grey)));
    program.click(game_page_centre(program, "change_cam_btn"));
    QVERIFY2(!op.wait_for_card(QStringLiteral("ball center")).isEmpty(),
             "the prompt did not come back with the colour view");

    // The hue dragged back under the prompt: the ball is seen, and the match kicks off.
    program.drag(slider_knob(program, "hue_Slider", 30, 30),
                 game_page_rect(program, "hue_Slider").topLeft() + QPoint(-40, 20));
    QVERIFY2(op.wait_for_line("game start"), op.failure());
    QVERIFY(!op.wait_for_card(QStringLiteral("gamestart")).isEmpty());
}

void OperatorOnXTest::stop_and_reset_work_under_the_dialog_data() {
    QTest::addColumn<QStringList>("camera");
    QTest::addColumn<QByteArray>("dialog_line");
    QTest::addColumn<QString>("card");
    // A field without the ball: the prompt comes up and stays.
    QTest::newRow("prompt") << QStringList{"--host", "127.0.11.3", "--script", "empty"}
                            << QByteArray("Put the ball in the center") << "ball center";
    // The ball lies on the centre spot: the kick-off picture comes up and stays.
    QTest::newRow("kick-off picture") << QStringList{"--host", "127.0.11.4", "--script", "centre"}
                                      << QByteArray("game start") << "gamestart";
}

void OperatorOnXTest::stop_and_reset_work_under_the_dialog() {
    QFETCH(QStringList, camera);
    QFETCH(QByteArray, dialog_line);
    QFETCH(QString, card);
    ProgramOnCamera on_camera(server_->display(), camera);
    QVERIFY2(on_camera.open_game_page(), on_camera.failure());
    ProgramOnX &program = on_camera.program;
    Operator &op = on_camera.op;
    const QImage idle = game_page(program, server_->display());
    QVERIFY2(op.press_start() && op.wait_for_line(dialog_line), op.failure());
    QCOMPARE(op.wait_for_card(card), card);
    QVERIFY2(clock_moves(program, server_->display(), clock_watch_ms), "the clock is not running");
    // A part of the main window, not a window of its own.
    QVERIFY(only_the_main_window_shows(program));

    // STOP: the clock stands still and the card stays.
    program.click(game_page_centre(program, "start_btn"));
    QTest::qWait(300);
    QVERIFY2(!clock_moves(program, server_->display(), clock_watch_ms), "STOP did not stop it");
    QCOMPARE(card_on_screen(program), card);

    // Beside the picture the page is drawn as without a card: the scores and RESET as they
    // always were, START back on its button.
    const QImage covered = game_page(program, server_->display());
    for (const char *widget : {"start_btn", "reset_btn", "team1_num", "team2_up_btn"}) {
        const QRect inside = face(game_page_rect(program, widget));
        QVERIFY2(part(covered, program, inside) == part(idle, program, inside), widget);
    }

    // START again: the clock goes on. One press of RESET only asks; the second resets.
    program.click(game_page_centre(program, "start_btn"));
    QVERIFY2(clock_moves(program, server_->display(), clock_watch_ms), "START did not resume");
    program.click(game_page_centre(program, "reset_btn"));
    QVERIFY2(button_picture_on_screen(program, "reset_btn",
                                      {QStringLiteral(":/image/image/Reset_confirm.png"),
                                       QStringLiteral(":/image/image/Reset_button.png"),
                                       QStringLiteral(":/image/image/hover_Reset_button.png")}) ==
                 QLatin1String(":/image/image/Reset_confirm.png"),
             "RESET did not ask");
    QVERIFY2(clock_moves(program, server_->display(), clock_watch_ms), "one RESET stopped it");
    QVERIFY(!events_of(program).contains(QStringLiteral("reset")));
    QCOMPARE(card_on_screen(program), card);
    op.press_reset_twice();
    QVERIFY2(program.wait_until([&] { return card_on_screen(program).isEmpty(); }, step_timeout_ms),
             "RESET did not take the card away");
    QVERIFY(program.wait_until([&] { return events_of(program).contains(QStringLiteral("reset")); },
                               step_timeout_ms));
    const QImage reset = game_page(program, server_->display());
    QCOMPARE(part(reset, program, game_page_rect(program, "time_sec")),
             part(idle, program, game_page_rect(program, "time_sec")));
}

void OperatorOnXTest::triangles_work_under_every_card_data() {
    QTest::addColumn<QStringList>("camera");
    QTest::addColumn<QString>("card");
    QTest::newRow("prompt") << QStringList{"--host", "127.0.11.8", "--script", "empty"}
                            << "ball center";
    QTest::newRow("kick-off picture")
        << QStringList{"--host", "127.0.11.9", "--script", "centre"} << "gamestart";
    // A slow match, so that the goal's card is up long enough to be caught and held by STOP.
    QTest::newRow("goal card") << QStringList{"--host", "127.0.11.10", "--script",
                                              "match",  "--fps",       "15"}
                               << "team1_win";
    QTest::newRow("result") << QStringList{"--host", "127.0.11.11", "--script", "empty"} << "Tie";
}

void OperatorOnXTest::triangles_work_under_every_card() {
    QFETCH(QStringList, camera);
    QFETCH(QString, card);
    ProgramOnCamera on_camera(server_->display(), camera);
    QVERIFY2(on_camera.open_game_page(), on_camera.failure());
    ProgramOnX &program = on_camera.program;
    Operator &op = on_camera.op;
    const bool result = card == QLatin1String("Tie");
    if (result) {
        op.set_clock(0, 2);
    }
    QVERIFY2(op.press_start(), op.failure());
    if (card == QLatin1String("team1_win")) {
        QVERIFY2(program.wait_until(
                     [&] {
                         return program.standard_output().contains(
                             "Team1 wins! score [ team1 : 1  team2 : 0 ]");
                     },
                     40000),
                 program.standard_output().constData());
        QCOMPARE(op.wait_for_card(card), card);
        // Paused, the card stays: no kick-off while the clock stands.
        program.click(game_page_centre(program, "start_btn"));
    }
    QCOMPARE(op.wait_for_card(card, result ? 10000 : step_timeout_ms), card);
    const int team1 = card == QLatin1String("team1_win") ? 1 : 0;
    const QImage before = game_page(program, server_->display());

    program.click(game_page_centre(program, "team1_up_btn"));
    program.click(game_page_centre(program, "team2_up_btn"));
    program.click(game_page_centre(program, "team2_up_btn"));
    program.click(game_page_centre(program, "team2_down_btn"));
    QTest::qWait(300);
    const QImage after = game_page(program, server_->display());
    for (const char *score : {"team1_num", "team2_num"}) {
        const QRect label = game_page_rect(program, score);
        QVERIFY2(part(after, program, label) != part(before, program, label), score);
    }
    QCOMPARE(card_in(after, program), card);
    // The match's own record has every change: 1 more for each team; after the end, each
    // followed by the corrected result, the file's last line.
    const QJsonObject last = last_line(program, QStringLiteral("score"));
    QCOMPARE(last.value(QStringLiteral("team1")).toInt(), team1 + 1);
    QCOMPARE(last.value(QStringLiteral("team2")).toInt(), 1);
    if (result) {
        const QJsonObject end = newest_record(program.record_folder()).last();
        QCOMPARE(end.value(QStringLiteral("event")).toString(), QStringLiteral("end"));
        QCOMPARE(end.value(QStringLiteral("team1")).toInt(), 1);
        QCOMPARE(end.value(QStringLiteral("team2")).toInt(), 1);
        QCOMPARE(events_of(program).count(QStringLiteral("end")), 5);
    }
    // Lowered again, both scores read as before.
    program.click(game_page_centre(program, "team1_down_btn"));
    program.click(game_page_centre(program, "team2_down_btn"));
    QTest::qWait(300);
    const QImage back = game_page(program, server_->display());
    for (const char *score : {"team1_num", "team2_num"}) {
        const QRect label = game_page_rect(program, score);
        // Alike, not equal to the pixel: the toolkit may set a large glyph's edge a fraction
        // of a pixel apart from one drawing to the next.
        const double difference =
            mean_difference(part(back, program, label), part(before, program, label));
        QVERIFY2(difference < 2, qPrintable(QStringLiteral("%1: %2").arg(score).arg(difference)));
    }
    if (result) {
        const QJsonObject end = newest_record(program.record_folder()).last();
        QCOMPARE(end.value(QStringLiteral("event")).toString(), QStringLiteral("end"));
        QCOMPARE(end.value(QStringLiteral("result")).toString(), QStringLiteral("draw"));
        QCOMPARE(end.value(QStringLiteral("team1")).toInt(), 0);
        QCOMPARE(end.value(QStringLiteral("team2")).toInt(), 0);
    }
}

void OperatorOnXTest::ctrl_z_takes_a_goal_back() {
    ProgramOnCamera on_camera(server_->display(),
                              {"--host", "127.0.11.12", "--script", "match", "--fps", "25"});
    QVERIFY2(on_camera.open_game_page(), on_camera.failure());
    ProgramOnX &program = on_camera.program;
    Operator &op = on_camera.op;
    const QImage before = game_page(program, server_->display());
    QVERIFY2(op.press_start() && op.wait_for_line("Team1 wins! score [ team1 : 1  team2 : 0 ]"),
             op.failure());
    program.key(QStringLiteral("ctrl+z"));
    QVERIFY2(program.wait_until([&] { return events_of(program).contains(QStringLiteral("undo")); },
                                step_timeout_ms),
             "Ctrl+Z wrote no undo");
    const QJsonObject undo = last_line(program, QStringLiteral("undo"));
    QCOMPARE(undo.value(QStringLiteral("undid")).toString(), QStringLiteral("goal"));
    QCOMPARE(undo.value(QStringLiteral("team")).toInt(), 1);
    QCOMPARE(undo.value(QStringLiteral("team1")).toInt(), 0);
    QCOMPARE(undo.value(QStringLiteral("team2")).toInt(), 0);
    // The page shows the score from before the goal.
    const QRect score = game_page_rect(program, "team1_num");
    QVERIFY(program.wait_until(
        [&] {
            return part(game_page(program, server_->display()), program, score) ==
                   part(before, program, score);
        },
        step_timeout_ms));
    // The visible control does the same, for the goal counted next.
    QVERIFY2(op.wait_for_line("Team2 wins! score [ team1 : 0  team2 : 1 ]"), op.failure());
    program.click(game_page_centre(program, "undo_btn"));
    QVERIFY(program.wait_until(
        [&] { return events_of(program).count(QStringLiteral("undo")) == 2; }, step_timeout_ms));
    QCOMPARE(last_line(program, QStringLiteral("undo")).value(QStringLiteral("team")).toInt(), 2);
}

void OperatorOnXTest::camera_outage_leaves_the_time_left() {
    // A camera that goes quiet for six seconds, ten seconds after the program connects.
    ProgramOnCamera on_camera(server_->display(),
                              {"--host", "127.0.11.13", "--script", "centre", "--fps", "25",
                               "--hold-after", "250", "--hold-for", "6000"});
    QVERIFY2(on_camera.open_game_page(), on_camera.failure());
    ProgramOnX &program = on_camera.program;
    Operator &op = on_camera.op;
    QVERIFY2(op.press_start(), op.failure());
    QVERIFY2(program.wait_until(
                 [&] { return events_of(program).contains(QStringLiteral("camera_back")); }, 30000),
             qPrintable(events_of(program).join(' ')));
    QTest::qWait(2500); // seconds after the picture came back, the match still paused
    const QList<QJsonObject> lines = newest_record(program.record_folder());
    int last_clock = -1;
    int paused_at = -1;
    for (const QJsonObject &line : lines) {
        const QString event = line.value(QStringLiteral("event")).toString();
        const int left = line.value(QStringLiteral("left")).toInt();
        if (event == QLatin1String("clock")) {
            QVERIFY2(paused_at < 0, "the clock ran on after the camera's pause");
            last_clock = left;
        } else if (event == QLatin1String("pause")) {
            QCOMPARE(line.value(QStringLiteral("cause")).toString(), QStringLiteral("camera"));
            paused_at = left;
        } else if (paused_at >= 0) {
            QCOMPARE(left, paused_at);
        }
    }
    QVERIFY(last_clock > 0);
    // The seconds the picture was missing before it counted as lost are given back: the time
    // left is that of the last picture.
    QVERIFY2(
        paused_at >= last_clock && paused_at <= last_clock + 4,
        qPrintable(QStringLiteral("paused at %1, last tick %2").arg(paused_at).arg(last_clock)));
    QVERIFY2(!clock_moves(program, server_->display(), clock_watch_ms), "the clock runs on");
    // START goes on from there.
    program.click(game_page_centre(program, "start_btn"));
    QVERIFY(clock_moves(program, server_->display(), clock_watch_ms));
    QCOMPARE(last_line(program, QStringLiteral("resume")).value(QStringLiteral("left")).toInt(),
             paused_at);
}

void OperatorOnXTest::help_pauses_the_match_during_play() {
    ProgramOnCamera on_camera(server_->display(),
                              {"--host", "127.0.11.5", "--script", "match", "--fps", "50"});
    QVERIFY2(on_camera.open_game_page(), on_camera.failure());
    ProgramOnX &program = on_camera.program;
    Operator &op = on_camera.op;
    QVERIFY2(op.press_start() && op.wait_for_line("game start") && op.press_help_during_play(),
             op.failure());
    QVERIFY(program.wait_until([&] { return events_of(program).contains(QStringLiteral("pause")); },
                               step_timeout_ms));
    // The match waits behind the sheet: no goal is counted there.
    const int lines = program.standard_output().count('\n');
    QTest::qWait(3000);
    QCOMPARE(program.standard_output().count('\n'), lines);
    const TopLevelWindow help = program.window_sized(help_size);
    program.click(help.geometry.topLeft() + help_yes_centre);
    QVERIFY2(program.wait_until([&] { return program.window_sized(help_size).id == 0; },
                                step_timeout_ms),
             "the help sheet's OK did nothing");
    QVERIFY(program.wait_until(
        [&] { return events_of(program).contains(QStringLiteral("resume")); }, step_timeout_ms));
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
    ProgramOnCamera on_camera(server_->display(), {"--host", "127.0.11.6"});
    // The game page showing the camera's picture: both forms loaded, frames painted.
    QVERIFY2(on_camera.open_game_page(), on_camera.failure());
    const ProgramOnX &program = on_camera.program;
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
