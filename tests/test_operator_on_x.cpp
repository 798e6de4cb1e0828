// The real program on a private X server, driven with the keyboard and the mouse as an
// operator does: the login box, the help sheet, and the controls that stay in reach while a
// dialog is up.
#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/xvfb_server.h"

#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

const QRect screen(0, 0, 1366, 768);

} // namespace

class OperatorOnXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void login_box_takes_typing();
    void help_sheet_fits_the_screen_data();
    void help_sheet_fits_the_screen();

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

    // Straight into the user ID, wrong first; Tab to the password, on to LOGIN and round to
    // the user ID again, which is then put right. A Tab that stopped at the caution note would
    // leave the wrong user ID, and the camera would send nothing.
    program.type(QStringLiteral("wrong"));
    program.key(QStringLiteral("Tab"));
    program.type(QStringLiteral("k2"));
    program.key(QStringLiteral("Tab"));
    program.key(QStringLiteral("Tab"));
    program.type(QStringLiteral("ref7"));
    // Tab, Tab: LOGIN, pressed with the space bar.
    program.key(QStringLiteral("Tab"));
    program.key(QStringLiteral("Tab"));
    program.key(QStringLiteral("space"));
    QVERIFY2(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms),
        "LOGIN did not close the login box");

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

QTEST_MAIN(OperatorOnXTest)
#include "test_operator_on_x.moc"
