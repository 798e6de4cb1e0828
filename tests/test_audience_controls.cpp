// The game page's controls for the audience: the live page's address or why it is off, the
// one-run address, and the program's word on standard error.
#include "common/board_state.h"
#include "common/startup_error.h"
#include "console/audience_controls.h"
#include "console/board_window.h"
#include "console/qr_picture.h"
#include "tests/support/test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using namespace test_support;

namespace {

// Any address of the loopback network reaches this same machine on Linux. One of its own keeps
// these tests apart from servers bound to the usual loopback address.
const QHostAddress loopback(QStringLiteral("127.0.27.41"));

// A stand-in for the game page: the controls go into its content.
struct Page {
    // The window must be declared before the content, whose initializer takes it as parent. The
    // window then owns the content and deletes it.
    QWidget window;
    QWidget *content = new QWidget(&window);
    Page() { content->setObjectName(QStringLiteral("centralwidget")); }
};

// Whether the module at (x, y) of the code, quiet zone included, is dark.
bool dark(const QImage &code, int module, int x, int y) {
    // Reads the pixel in the middle of the module. With 3 pixels to a module, module 4 spans
    // pixels 12 to 14 and 4 * 3 + 1 = 13 is read.
    return qGray(code.pixel(x * module + module / 2, y * module + module / 2)) < 128;
}

} // namespace

class AudienceControlsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and data row, failed ones included. The environment belongs
    // to the whole process, so an address left set would reach the next controls built.
    void cleanup() { qunsetenv("VEXLO_BOARD_LISTEN"); }
    void one_run_address_turns_the_page_on_there();
    void listen_failure_is_named_on_the_page_data();
    void listen_failure_is_named_on_the_page();
    void address_that_is_not_one_stops_the_start();
    void program_tells_a_port_in_use_once_and_goes_on();
    void qr_code_has_its_finder_patterns_and_quiet_zone();
};

void AudienceControlsTest::one_run_address_turns_the_page_on_there() {
    PrivatePageMemory memory;
    BoardState state;
    Page page;
    quint16 free_port = 0;
    {
        // Port 0 lets the system pick a free port. The block closes the probe again, so the
        // controls can listen on the number it found.
        QTcpServer probe;
        QVERIFY(probe.listen(loopback, 0));
        free_port = probe.serverPort();
    }
    qputenv("VEXLO_BOARD_LISTEN", QStringLiteral("127.0.27.41:%1").arg(free_port).toLatin1());
    AudienceControls controls(&page.window, state, memory.settings_file(), memory.record_folder());
    QVERIFY(controls.server().is_listening());
    QCOMPARE(controls.server().address().address, loopback);
    QCOMPARE(controls.server().address().port, free_port);
    QVERIFY(controls.live_button()->isChecked());
    const QString address =
        QStringLiteral("http://127.0.27.41:%1/").arg(controls.server().address().port);
    QVERIFY2(controls.address_label()->text().contains(address),
             qPrintable(controls.address_label()->text()));
    // The page's window is never shown, so isVisible would be false for every widget in it.
    // isHidden tells whether the widget itself was hidden.
    QVERIFY(!controls.qr_label()->isHidden());
    QVERIFY(!controls.qr_label()->pixmap(Qt::ReturnByValue).isNull());

    // Off by the button; and the one-run address leaves the kept choice alone.
    controls.live_button()->click();
    QVERIFY(!controls.server().is_listening());
    QVERIFY(controls.address_label()->isHidden());
    QVERIFY(controls.qr_label()->isHidden());
    // Opens the settings file anew, to see what was written there and not what the controls hold
    // in memory.
    QSettings kept(memory.settings_file(), QSettings::NativeFormat);
    QVERIFY(!kept.contains(QStringLiteral("audience/live_page")));
}

void AudienceControlsTest::listen_failure_is_named_on_the_page_data() {
    QTest::addColumn<bool>("port_held");
    QTest::newRow("another program holds the port") << true;
    // A documentation address, on no machine: the port is free, the address is not ours.
    QTest::newRow("address not on this machine") << false;
}

void AudienceControlsTest::listen_failure_is_named_on_the_page() {
    QFETCH(bool, port_held);
    // Stays open to the end of the test, so in the first row the port is still held when the
    // controls try it.
    QTcpServer other;
    QVERIFY(other.listen(loopback, 0));
    // Both rows use the same port number. In the second the other server holds it on the loopback
    // address only, so the failure must come from the address, and port_in_use must say false.
    const QString address = port_held ? QStringLiteral("127.0.27.41") : QStringLiteral("192.0.2.1");
    const QString where = QStringLiteral("%1:%2").arg(address).arg(other.serverPort());
    PrivatePageMemory memory;
    BoardState state;
    Page page;
    qputenv("VEXLO_BOARD_LISTEN", where.toLatin1());
    AudienceControls controls(&page.window, state, memory.settings_file(), memory.record_folder());
    QVERIFY(!controls.server().is_listening());
    QCOMPARE(controls.server().port_in_use(), port_held);
    QVERIFY(!controls.address_label()->isHidden());
    // The two causes need different words: one names the port alone, the other the whole address
    // with its port.
    const QString shown = port_held ? QStringLiteral("Port %1 is in use").arg(other.serverPort())
                                    : QStringLiteral("No live page at ") + where;
    QVERIFY2(controls.address_label()->text().contains(shown),
             qPrintable(controls.address_label()->text()));
    QVERIFY(controls.qr_label()->isHidden());
}

void AudienceControlsTest::address_that_is_not_one_stops_the_start() {
    PrivatePageMemory memory;
    BoardState state;
    Page page;
    qputenv("VEXLO_BOARD_LISTEN", "board.local:8080");
    try {
        AudienceControls controls(&page.window, state, memory.settings_file(),
                                  memory.record_folder());
        // Reached only if the constructor did not throw. QFAIL records the failure and returns, so
        // the handler below does not hide it.
        QFAIL("a name is not an address");
    } catch (const StartupError &error) {
        // The message must quote both the variable and its value, so the user can see what to
        // correct.
        QVERIFY2(
            QString::fromStdString(error.what()).contains("VEXLO_BOARD_LISTEN='board.local:8080'"),
            error.what());
    }
}

void AudienceControlsTest::program_tells_a_port_in_use_once_and_goes_on() {
    // Holds the port for the whole run of the program, which is started as a process of its own.
    QTcpServer other;
    QVERIFY(other.listen(loopback, 0));
    QTemporaryDir dir;
    copy_forms_into(dir.path());
    QProcessEnvironment environment = program_environment();
    // Settings and data go into the temporary folder, so a choice kept by the user cannot change
    // the outcome and nothing is left behind.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("VEXLO_BOARD_LISTEN"),
                       QStringLiteral("127.0.27.41:%1").arg(other.serverPort()));
    const ProgramRun run = run_program(dir.path(), 3000, environment);
    QVERIFY2(!run.finished, run.err.constData()); // still running when its time was up
    const QByteArray told =
        "the live page cannot listen on 127.0.27.41:" + QByteArray::number(other.serverPort());
    // Exactly one: none would mean the failure went untold, and more would mean it was repeated
    // during the run.
    QCOMPARE(run.err.count(told), 1);
}

void AudienceControlsTest::qr_code_has_its_finder_patterns_and_quiet_zone() {
    const int module = 3;
    const QImage code = qr_picture(QStringLiteral("http://192.168.100.200:8080/"), module);
    QVERIFY(!code.isNull());
    QCOMPARE(code.width(), code.height());
    // Only whole modules may be drawn; otherwise the division below would lose a rest and the
    // samples would drift off their modules.
    QCOMPARE(code.width() % module, 0);
    const int modules = code.width() / module;
    const int quiet = 4;
    // The quiet zone lies on both sides. A picture 111 pixels wide has 37 modules, which leaves a
    // symbol of 29, and 29 - 21 = 8 is a multiple of four.
    const int symbol = modules - 2 * quiet;
    // Versions grow by four modules from 21.
    QVERIFY2(symbol >= 21 && (symbol - 21) % 4 == 0, qPrintable(QString::number(symbol)));
    // Walks the outermost line of modules on all four sides, which belongs to the quiet zone and
    // must be light.
    for (int i = 0; i < modules; ++i) {
        QVERIFY(!dark(code, module, i, 0));
        QVERIFY(!dark(code, module, 0, i));
        QVERIFY(!dark(code, module, i, modules - 1));
        QVERIFY(!dark(code, module, modules - 1, i));
    }
    // A finder in three corners: a dark ring, a light ring and a dark 3 x 3 centre.
    for (const QPoint corner : {QPoint(quiet, quiet), QPoint(quiet + symbol - 7, quiet),
                                QPoint(quiet, quiet + symbol - 7)}) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                // The distance to the nearest edge of the finder: 0 is the outer ring, 1 the light
                // ring, 2 and 3 the centre. At x 1, y 3 it is 1, so light; at x 3, y 3 it is 3, so
                // dark.
                const int ring = qMin(qMin(x, y), qMin(6 - x, 6 - y));
                QCOMPARE(dark(code, module, corner.x() + x, corner.y() + y), ring != 1);
            }
        }
    }
}

QTEST_MAIN(AudienceControlsTest)
#include "test_audience_controls.moc"
