// The camera set up from the screen: the login box's address checked as camera.ini's host
// is, LOGIN trying the camera at once, what the box and the page say, and the login kept
// for the next start.
#include "camera/camera_settings.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "common/startup_error.h"
#include "console/window_class.h"
#include "resources/language.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/memory_use.h"
#include "tests/support/program_window.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Nothing listens here.
const QString no_camera = QStringLiteral("127.0.13.250");

// Collects the login box's widgets by object name, for the tests to read and type into. The
// members are references bound from pointers that are not checked, so a widget renamed in the
// program has to be renamed here too. They point into the program given to the constructor, which
// therefore has to outlive this object.
struct LoginBox {
    // page and dialog are declared first because members are initialised in the order of their
    // declaration and the later lookups go through these two. The click in the body comes last and
    // opens the box, so a test has it on screen as soon as the object exists.
    explicit LoginBox(const ProgramWindow &program)
        : page(program.camera_page()), dialog(*page.login_dialog()),
          host(*dialog.findChild<QLineEdit *>(QStringLiteral("host_txt"))),
          user(*dialog.findChild<QLineEdit *>(QStringLiteral("id_txt"))),
          password(*dialog.findChild<QLineEdit *>(QStringLiteral("pass_txt"))),
          problem(*dialog.findChild<QLabel *>(QStringLiteral("host_problem"))),
          status(*dialog.findChild<QLabel *>(QStringLiteral("login_status"))),
          page_status(*page.findChild<QLabel *>(QStringLiteral("camera_status"))) {
        page.findChild<QPushButton *>(QStringLiteral("cam_login_btn"))->click();
    }
    // click() emits the button's signal before it returns. A refused address can therefore be
    // checked on the next line, while the outcome of a connection comes later and has to be waited
    // for.
    void login() { dialog.findChild<QPushButton *>(QStringLiteral("dialog_login"))->click(); }

    SubWindowClass &page;
    QDialog &dialog;
    QLineEdit &host;
    QLineEdit &user;
    QLineEdit &password;
    QLabel &problem;
    QLabel &status;
    QLabel &page_status;
};

// One character from the block of composed syllables, U+AC00 to U+D7A3, is enough. Separate jamo
// letters lie outside that range and do not count. The block fits in single UTF-16 units, so
// looking at one QChar at a time misses nothing.
bool has_hangul(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) {
            return true;
        }
    }
    return false;
}

// Opening for writing alone truncates, so a second call on the same path replaces the contents.
// The file is closed, and its bytes flushed, when the helper returns. A failed QVERIFY returns
// from this helper only, with the failure recorded, and the calling test goes on.
void write_file(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row. Tests that need a
// program build their own, and what could pass from one test to the next is the saved login, the
// language and the environment.
class CameraSetupTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and again before each row of a table.
    void init();
    void address_refusals_data();
    void address_refusals();
    void refusal_in_korean();
    void camera_found_through_the_typed_address();
    void a_refused_login_is_told_in_the_box_and_then_on_the_page();
    void saved_login_and_what_overrides_it_data();
    void saved_login_and_what_overrides_it();
    void login_that_cannot_be_read_back_is_not_saved();
    void a_saved_login_that_cannot_be_read_is_set_aside_data();
    void a_saved_login_that_cannot_be_read_is_set_aside();
    void the_box_speaks_to_the_camera_alone();
};

void CameraSetupTest::init() {
    // Without this a login kept by an earlier test or an earlier run would still lie there, and
    // the check in address_refusals that nothing was saved would fail. A file that is not there is
    // no error: remove() returns false and the result is not used.
    QFile::remove(CameraSettings::saved_file());
}

// The second column tells which of two refusals is due. The rows made up of numbers and dots,
// hexadecimal included, are to be told about IPv4, and the rest about host names. An address with
// a port, as in the row "port", belongs to the second group.
void CameraSetupTest::address_refusals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rule"); // words of the refusal
    const QString ipv4 = QStringLiteral("not an IPv4 address");
    const QString name = QStringLiteral("not a host name");
    QTest::newRow("empty") << "" << name;
    QTest::newRow("spaces only") << "   " << name;
    QTest::newRow("number over 255") << "192.168.0.256" << ipv4;
    // Parsers in the style of inet_aton read a leading zero as octal, so 010 would mean 8 and the
    // program would call another machine than the one typed.
    QTest::newRow("leading zero") << "010.0.0.1" << ipv4;
    QTest::newRow("three numbers") << "192.168.1" << ipv4;
    QTest::newRow("five numbers") << "1.2.3.4.5" << ipv4;
    // The same parsers take this as a loopback address: 0x7f is 127, and the last number fills the
    // remaining three bytes.
    QTest::newRow("hexadecimal number") << "0x7f.1" << ipv4;
    QTest::newRow("space inside") << "cam era" << name;
    QTest::newRow("port") << "192.168.0.100:80" << name;
    QTest::newRow("credentials") << "user@cam" << name;
    QTest::newRow("path") << "cam/videostream.cgi" << name;
    QTest::newRow("query") << "cam?x=1" << name;
    QTest::newRow("hyphen first") << "-cam" << name;
    QTest::newRow("hyphen last") << "cam-" << name;
    QTest::newRow("empty label") << "cam..local" << name;
    // DNS allows 63 characters in a label, so 64 is the shortest one that is too long.
    QTest::newRow("label of 64") << QString(64, QLatin1Char('a')) << name;
    QTest::newRow("Hangul") << QStringLiteral("카메라") << name;
    QTest::newRow("address with scheme") << "http://192.168.0.100" << name;
}

// Each row starts from a program set to no_camera, types the bad address and presses LOGIN. The
// checks then cover the message, the box, the capture thread, the saved file and the address in
// use, because a refusal has to leave the last three as they were.
void CameraSetupTest::address_refusals() {
    QFETCH(QString, typed);
    QFETCH(QString, rule);
    const ProgramWindow program(camera_at(no_camera));
    LoginBox box(program);
    box.host.setText(typed);
    box.login();
    // Refused under the field, naming the address; the box stays, nothing is tried or kept.
    QVERIFY(box.problem.isVisible());
    QVERIFY2(box.problem.text().contains(rule), qPrintable(box.problem.text()));
    // Two kinds of row skip this check: blank input has no address to name, and the 64-letter
    // label is over the limit of 60. The other rows must find their own text in the message,
    // without outer spaces.
    if (!typed.trimmed().isEmpty() && typed.size() < 60) {
        QVERIFY2(box.problem.text().contains(typed.trimmed()), qPrintable(box.problem.text()));
    }
    QVERIFY(box.dialog.isVisible());
    // A widget has the keyboard focus only while its window is the active one. Where the desktop
    // does not activate the box, the second half lets the check pass.
    QVERIFY(box.host.hasFocus() || !box.dialog.isActiveWindow());
    QVERIFY(!program.game_page().camthread()->isRunning());
    QVERIFY(!QFile::exists(CameraSettings::saved_file()));
    QCOMPARE(program.camera_page().camera_host(), no_camera);
    // Typing again takes the line away until the next LOGIN.
    QTest::keyClicks(&box.host, QStringLiteral("1"));
    QVERIFY(!box.problem.isVisible());
    box.dialog.hide();
}

void CameraSetupTest::refusal_in_korean() {
    // The language is switched before the window is built, so the page and the box are made with
    // Korean already chosen.
    LanguageSwitch korean(Language::korean);
    const ProgramWindow program(camera_at(no_camera));
    LoginBox box(program);
    box.host.setText(QStringLiteral("192.168.0.256"));
    box.login();
    // The two halves check different things: the Hangul shows that the sentence was translated,
    // the number that the typed address was still put into it.
    QVERIFY2(has_hangul(box.problem.text()) && box.problem.text().contains("192.168.0.256"),
             qPrintable(box.problem.text()));
    box.dialog.hide();
    // Later tests compare English texts such as "Connected".
    korean.use(Language::english);
}

// Follows one good login the whole way: typed, trimmed, tried, reported in the box, reported on
// the page, saved, loaded again and then used for play. The password has a leading space and
// quotes, so a step that trims or unquotes it fails either at the camera or in the comparison with
// the loaded settings.
void CameraSetupTest::camera_found_through_the_typed_address() {
    CameraSimulator camera(
        {"--host", "127.0.13.1", "--fps", "50", "--user", "ref7", "--password", " k2 \"x\""});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    // The program starts with an address where nothing answers.
    ProgramWindow program(camera_at(no_camera));
    // isVisible() is true only when the ancestors are shown as well, so the check of the page's
    // status line further down needs the window up.
    program.window().show();
    LoginBox box(program);
    // Spaces around the address are not part of it, as in camera.ini.
    box.host.setText(QStringLiteral("  ") + camera.host() + QStringLiteral(" "));
    box.user.setText(QStringLiteral("ref7"));
    box.password.setText(QStringLiteral(" k2 \"x\""));
    box.login();
    QVERIFY(!box.problem.isVisible());
    // The field itself now shows the trimmed address, so what the operator sees is what was tried.
    QCOMPARE(box.host.text(), camera.host());
    // Tried at once, before play; the box says so and then closes by itself.
    QVERIFY(program.game_page().camthread()->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(box.status.text(), QStringLiteral("Connected"), 5000);
    // The box must still be there when the word appears, otherwise nobody could read it. The next
    // wait then gives it 3 seconds to go.
    QVERIFY(box.dialog.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!box.dialog.isVisible(), 3000);
    // The page's own line says it while the box is closed.
    QVERIFY(box.page_status.isVisible());
    QCOMPARE(box.page_status.text(), QStringLiteral("Connected"));
    QVERIFY(box.page_status.geometry().right() <= 1366);
    // Index 0 is the camera page. Connecting from the box must not start play, which is index 1
    // further down.
    QCOMPARE(program.window().currentIndex(), 0);

    // Kept for the user alone, and read back as typed by the next start.
    const QFileInfo saved(CameraSettings::saved_file());
    QVERIFY(saved.exists());
    // The mask keeps the group and other bits, and comparing with an empty set requires all six to
    // be off. The file holds the login's password, so other accounts on the machine must not read
    // it.
    QCOMPARE(saved.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());
    QVERIFY(saved.permissions() & QFile::ReadOwner);
    QTemporaryDir folder;
    // The new folder is empty, so there is no camera.ini to override anything and the three values
    // below have to come from the saved file.
    const CameraSettings next =
        CameraSettings::load(folder.filePath(QStringLiteral("camera.ini")), saved.filePath());
    QCOMPARE(next.cam_host, camera.host());
    QCOMPARE(next.cam_default_id, QStringLiteral("ref7"));
    QCOMPARE(next.cam_default_pass, QStringLiteral(" k2 \"x\""));

    // Play goes on with the same capture: the game page gets the picture at once.
    VideoThread *worker = program.game_page().camthread();
    program.camera_page().findChild<QPushButton *>(QStringLiteral("cam_start_btn"))->click();
    QCOMPARE(program.window().currentIndex(), 1);
    // The pointer was taken before the start button was clicked. A worker still running here shows
    // that play took over the open connection and did not end it to make another.
    QVERIFY(worker->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!program.game_page().shown_picture().isNull(), 5000);
    program.game_page().help_dialog()->hide();
    program.window().close();
}

// The simulator wants a password the program does not start with, while the user is left at its
// default on both sides. Correcting the password alone is therefore enough to connect in the
// second half.
void CameraSetupTest::a_refused_login_is_told_in_the_box_and_then_on_the_page() {
    CameraSimulator camera({"--host", "127.0.13.2", "--fps", "50", "--password", "n3w"});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    ProgramWindow program(camera_at(camera.host()));
    program.window().show();
    LoginBox box(program);
    box.login();
    QTRY_VERIFY_WITH_TIMEOUT(box.status.text().contains(QStringLiteral("refused")), 5000);
    QVERIFY2(box.status.text().contains(camera.host()), qPrintable(box.status.text()));
    // Open while it is refused; the page's line waits for the box to close.
    QTest::qWait(SubWindowClass::connected_shown_ms + 300);
    // By now connected_shown_ms and 300 ms more have passed, so a box that closed itself after a
    // refusal as it does after a success would be gone.
    QVERIFY(box.dialog.isVisible());
    QVERIFY(!box.page_status.isVisible());
    // QLineEdit leaves Escape to the dialog, and QDialog closes on it, so this is the operator
    // giving up from the password field.
    QTest::keyClick(&box.password, Qt::Key_Escape);
    QVERIFY(!box.dialog.isVisible());
    QVERIFY(box.page_status.isVisible());
    QCOMPARE(box.page_status.text(), box.status.text());
    // Put right in the box: the same worker tries the new password.
    box.page.findChild<QPushButton *>(QStringLiteral("cam_login_btn"))->click();
    // Opening the box again must not clear the reason: it shows the same text as the page until
    // LOGIN is pressed again.
    QCOMPARE(box.status.text(), box.page_status.text());
    box.password.setText(QStringLiteral("n3w"));
    box.login();
    QTRY_COMPARE_WITH_TIMEOUT(box.status.text(), QStringLiteral("Connected"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!box.dialog.isVisible(), 3000);
    QCOMPARE(box.page_status.text(), QStringLiteral("Connected"));
    program.window().close();
}

// The order of strength is the variable, then camera.ini, then the saved login, and it is applied
// setting by setting. In the second row camera.ini names just a host, so the user still comes from
// the saved file.
void CameraSetupTest::saved_login_and_what_overrides_it_data() {
    QTest::addColumn<QByteArray>("camera_ini"); // empty: no file
    QTest::addColumn<QString>("variable");      // VEXLO_CAM_HOST, empty: unset
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::newRow("saved alone") << QByteArray() << ""
                                 << "127.0.13.40"
                                 << "saved-user";
    QTest::newRow("camera.ini's host over the saved one")
        << QByteArray("[camera]\nhost = 127.0.13.41\n") << ""
        << "127.0.13.41"
        << "saved-user";
    QTest::newRow("camera.ini's user over the saved one")
        << QByteArray("[camera]\nuser = ini-user\n") << ""
        << "127.0.13.40"
        << "ini-user";
    QTest::newRow("the variable over both")
        << QByteArray("[camera]\nhost = 127.0.13.41\n") << "127.0.13.42"
        << "127.0.13.42"
        << "saved-user";
}

void CameraSetupTest::saved_login_and_what_overrides_it() {
    QFETCH(QByteArray, camera_ini);
    QFETCH(QString, variable);
    QFETCH(QString, host);
    QFETCH(QString, user);
    QTemporaryDir folder;
    // The config folder does not exist in the new temporary folder, so save() also has to create
    // it.
    const QString saved = folder.filePath(QStringLiteral("config/camera-login.ini"));
    // save() returns its problem as text, and an empty text means that the login was written.
    QCOMPARE(CameraSettings::save(saved, QStringLiteral("127.0.13.40"),
                                  QStringLiteral("saved-user"), QStringLiteral("saved-pass")),
             QString());
    const QString ini = folder.filePath(QStringLiteral("camera.ini"));
    if (!camera_ini.isEmpty()) {
        write_file(ini, camera_ini);
    }
    if (!variable.isEmpty()) {
        qputenv("VEXLO_CAM_HOST", variable.toUtf8());
    }
    const CameraSettings settings = CameraSettings::load(ini, saved);
    // Unset straight after the load and ahead of the comparisons, because a failing QCOMPARE
    // leaves the function and the variable would stay set for the tests that follow.
    qunsetenv("VEXLO_CAM_HOST");
    QCOMPARE(settings.cam_host, host);
    QCOMPARE(settings.cam_default_id, user);
    // No row overrides the password, so it has to come through unchanged whatever happens to the
    // host and the user.
    QCOMPARE(settings.cam_default_pass, QStringLiteral("saved-pass"));
}

// A control character in the password is refused before anything is written, and the message names
// the field. The escape in the literal ends after 01 because the letter w is not a hexadecimal
// digit.
void CameraSetupTest::login_that_cannot_be_read_back_is_not_saved() {
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("camera-login.ini"));
    const QString problem =
        CameraSettings::save(saved, QStringLiteral("127.0.13.43"), QStringLiteral("ref"),
                             QStringLiteral("pass\x01word"));
    QVERIFY2(problem.contains(QStringLiteral("password")), qPrintable(problem));
    QVERIFY(!QFile::exists(saved));
    // What could be saved loads again.
    QCOMPARE(CameraSettings::save(saved, QStringLiteral("127.0.13.43"), QStringLiteral("r e f"),
                                  QStringLiteral("#;=[x]")),
             QString());
    const CameraSettings settings =
        CameraSettings::load(folder.filePath(QStringLiteral("none.ini")), saved);
    // Spaces inside a value and the characters that an INI file uses for comments, keys and
    // sections have to come back exactly as given.
    QCOMPARE(settings.cam_default_id, QStringLiteral("r e f"));
    QCOMPARE(settings.cam_default_pass, QStringLiteral("#;=[x]"));
}

// What lies under the saved login's name.
enum class Saved { file, gigabyte_file, directory };

// Lets the enum travel in a QVariant, which addColumn and QFETCH need. It has to stand outside any
// function and after the enum.
Q_DECLARE_METATYPE(Saved)

void CameraSetupTest::a_saved_login_that_cannot_be_read_is_set_aside_data() {
    QTest::addColumn<Saved>("entry");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("why");
    QTest::newRow("not UTF-8") << Saved::file << QByteArray("[camera]\nuser = \xff\n")
                               << "line 2: not UTF-8 text";
    QTest::newRow("a setting camera.ini does not know")
        << Saved::file << QByteArray("[camera]\nport = 80\n") << "line 2: unknown setting 'port'";
    QTest::newRow("a host that is no address")
        << Saved::file << QByteArray("[camera]\nhost = 0x7f.1\n")
        << "line 2: host '0x7f.1' is not an IPv4 address";
    QTest::newRow("a password longer than its field")
        << Saved::file << "[camera]\npassword = " + QByteArray(40000, 'p') + '\n'
        << "line 2: password has 40000 characters";
    QTest::newRow("a gigabyte of zeros")
        << Saved::gigabyte_file << QByteArray("[camera]\n") << "is larger than 1 MB";
    QTest::newRow("a directory") << Saved::directory << QByteArray()
                                 << "is a directory, not a regular file";
}

// The program's own file, not one the operator wrote: it never keeps start-up from going on.
void CameraSetupTest::a_saved_login_that_cannot_be_read_is_set_aside() {
    QFETCH(Saved, entry);
    QFETCH(QByteArray, contents);
    QFETCH(QString, why);
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("camera-login.ini"));
    if (entry == Saved::directory) {
        QVERIFY(QDir().mkpath(saved));
    } else {
        write_file(saved, contents);
        if (entry == Saved::gigabyte_file) {
            QFile file(saved);
            // ReadWrite keeps the header already written, where WriteOnly would truncate it. The
            // shift gives 1,073,741,824 bytes, and the part added by resize() reads as zeros.
            QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(qint64(1) << 30));
        }
    }
    const QString ini = folder.filePath(QStringLiteral("camera.ini"));
    write_file(ini, "[camera]\nhost = 127.0.13.44\n");
    CameraSettings settings;
    // The load runs inside the measurement. With a limit of 16 MB, a loader that read the gigabyte
    // file into memory before judging its size would fail here. A negative rise fails too.
    const qint64 rise =
        test_support::peak_memory_rise([&] { settings = CameraSettings::load(ini, saved); });
    QVERIFY2(rise >= 0 && rise < 16 * 1024 * 1024, qPrintable(QString::number(rise)));
    QCOMPARE(settings.cam_host, QStringLiteral("127.0.13.44"));
    // Nothing from the unreadable file may leak into the result, so the user and password equal
    // those of a default CameraSettings, while the host comes from camera.ini.
    QCOMPARE(settings.cam_default_id, CameraSettings().cam_default_id);
    QCOMPARE(settings.cam_default_pass, CameraSettings().cam_default_pass);
    const QString aside = saved + QStringLiteral(".broken");
    QVERIFY2(settings.saved_login_note.startsWith(saved + QStringLiteral(": ") + why),
             qPrintable(settings.saved_login_note));
    QVERIFY2(settings.saved_login_note.endsWith(QStringLiteral("; it was set aside as ") + aside),
             qPrintable(settings.saved_login_note));
    // The entry has been moved and not copied: the old name is free and the new one is taken. This
    // holds for the directory row as well.
    QVERIFY(!QFileInfo::exists(saved));
    QVERIFY(QFileInfo::exists(aside));
    // The next start reads no saved login, and says nothing more of it.
    QVERIFY(CameraSettings::load(ini, saved).saved_login_note.isEmpty());
    // camera.ini is the operator's own, and still ends start-up with its fault.
    write_file(ini, "[camera]\nport = 80\n");
    // The same contents in the saved login were merely set aside in one of the rows above.
    QVERIFY_EXCEPTION_THROWN(CameraSettings::load(ini, saved), StartupError);
}

// LOGIN tries the camera through the same reader as play: straight to the address typed,
// whatever proxy the environment names, and a redirect is told, not followed.
void CameraSetupTest::the_box_speaks_to_the_camera_alone() {
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress(QStringLiteral("127.0.13.52")), 3128));
    QTcpServer elsewhere;
    QVERIFY(elsewhere.listen(QHostAddress(QStringLiteral("127.0.13.51")), 9527));
    // The variables are set before the program is built, so they are in place whenever the reader
    // looks at its environment.
    for (const char *variable : {"http_proxy", "HTTP_PROXY", "all_proxy"}) {
        qputenv(variable, "http://127.0.13.52:3128");
    }
    CameraSimulator camera({"--host", "127.0.13.50", "--fault", "redirect", "--redirect-to",
                            "http://127.0.13.51:9527/videostream.cgi"},
                           CameraSimulator::hostile_program_path());
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    ProgramWindow program(camera_at(no_camera));
    program.window().show();
    LoginBox box(program);
    box.host.setText(QStringLiteral("127.0.13.50"));
    box.login();
    const QString told = QStringLiteral(
        "The camera at 127.0.13.50 sent the program elsewhere (to 127.0.13.51:9527)");
    QTRY_COMPARE_WITH_TIMEOUT(box.status.text(), told, 5000);
    QVERIFY(box.dialog.isVisible());
    QTest::keyClick(&box.password, Qt::Key_Escape);
    QCOMPARE(box.page_status.text(), told);
    for (const char *variable : {"http_proxy", "HTTP_PROXY", "all_proxy"}) {
        qunsetenv(variable);
    }
    // hasPendingConnections() covers callers Qt has already taken in, and waitForNewConnection(0)
    // picks up one still queued in the system without waiting for more. Together they show that
    // neither server was called.
    QVERIFY(!proxy.hasPendingConnections() && !proxy.waitForNewConnection(0));
    QVERIFY(!elsewhere.hasPendingConnections() && !elsewhere.waitForNewConnection(0));
    program.window().close();
}

// Builds the application object the widgets need and runs the class. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(CameraSetupTest)
#include "test_camera_setup.moc"
