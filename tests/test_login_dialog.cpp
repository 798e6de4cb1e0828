/*
 * Drives the program's own window with Qt Test to pin down the camera login dialog: its widgets,
 * keyboard handling, modality and password masking, and the way its texts end up in the stream
 * address. Tests reach widgets by object name, so those names are part of what must stay stable.
 * Each test builds a fresh ProgramWindow on an address where nothing listens, so no typed text
 * carries over from one test to the next. Tests that depend on focus open the dialog first and
 * wait for it to become active. The play tests then follow the texts into the address, the worker
 * thread and the page switch.
 */
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"
#include "tests/support/program_window.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace {

// Nothing listens here: play's connection is refused at once.
const QString no_camera = QStringLiteral("127.0.4.20");

// findChild matches both the object name and the type and gives null if either differs, so a field
// renamed in the dialog must be renamed in the tests too. The search starts at the dialog because
// the dialog has no parent and a search from the page would not reach it.
QLineEdit *field(const ProgramWindow &program, const char *name) {
    return program.camera_page().login_dialog()->findChild<QLineEdit *>(QString::fromLatin1(name));
}

QPushButton *page_button(const ProgramWindow &program, const char *name) {
    return program.camera_page().findChild<QPushButton *>(QString::fromLatin1(name));
}

void press_play(const ProgramWindow &program) {
    page_button(program, "cam_start_btn")->click();
}

// The click returns while the dialog is still up. Waiting for the window to become active matters
// because QApplication::focusWidget() is null as long as no window of the program has the focus. A
// failed QVERIFY leaves this helper only, and the calling test carries on from there.
void open_login(const ProgramWindow &program) {
    page_button(program, "cam_login_btn")->click();
    QDialog *dialog = program.camera_page().login_dialog();
    QVERIFY(dialog->isVisible());
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table for the slot of the same name, which then runs once per row.
class LoginDialogTest : public QObject {
    Q_OBJECT
private slots:
    void children_data();
    void children();
    void focus_starts_in_the_address_and_tab_goes_round();
    void caution_note_takes_no_input();
    void fields_use_gulim_15_and_mask_the_password();
    void login_button_opens_a_frameless_application_modal_dialog();
    void return_presses_login_data();
    void return_presses_login();
    void escape_keeps_the_typed_texts_and_play_uses_them();
    void play_without_the_dialog_uses_the_defaults();
    void play_with_emptied_fields_goes_ahead();
    void play_starts_the_worker_and_shows_the_game_page();
};

// One row per child widget, with the object name also serving as the row's label in the test
// output. Geometry is relative to the parent named in the row: host_txt at (170, 10) inside
// group_Box0 at (50, 60) lies at (220, 70) in the dialog.
void LoginDialogTest::children_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("style_sheet");

    // Style sheets are compared as plain text, so even a changed space or semicolon in the dialog
    // has to be repeated here.
    const QString box = QStringLiteral(
        "QGroupBox{background-color: #FFFFFF; border-radius: 15px; border: 0; outline: 0;}");
    const QString line_edit = QStringLiteral("QLineEdit{border: 0; background-color: #FFFFFF;}");
    QTest::newRow("Login_label")
        << "Login_label"
        << "QLabel"
        << "Login_Dialog" << QRect(70, 30, 309, 21)
        << "border-image: url(:/login/image/LOGIN FOR CAMERA CONNECTION.png);";
    QTest::newRow("group_Box0") << "group_Box0"
                                << "QGroupBox"
                                << "Login_Dialog" << QRect(50, 60, 357, 43) << box;
    QTest::newRow("group_Box1") << "group_Box1"
                                << "QGroupBox"
                                << "Login_Dialog" << QRect(50, 142, 357, 43) << box;
    QTest::newRow("group_Box2") << "group_Box2"
                                << "QGroupBox"
                                << "Login_Dialog" << QRect(50, 202, 357, 43) << box;
    QTest::newRow("host_label")
        << "host_label"
        << "QLabel"
        << "group_Box0" << QRect(20, 13, 107, 22)
        << "QLabel{border-image: url(:/login/image/ADDRESS.png); background-color: #FFFFFF;}";
    QTest::newRow("host_txt") << "host_txt"
                              << "QLineEdit"
                              << "group_Box0" << QRect(170, 10, 175, 25) << line_edit;
    // This label fits the gap between two boxes: group_Box0 ends at y = 60 + 43 = 103, the label
    // covers 104 up to 140, and group_Box1 begins at 142.
    QTest::newRow("host_problem") << "host_problem"
                                  << "QLabel"
                                  << "Login_Dialog" << QRect(56, 104, 345, 36) << "color: #B72129;";
    // Sits between the login button, which ends at 262 + 47 = 309, and the caution note at 360;
    // the label itself ends at 314 + 40 = 354.
    QTest::newRow("login_status") << "login_status"
                                  << "QLabel"
                                  << "Login_Dialog" << QRect(40, 314, 359, 40) << "color: #522500;";
    QTest::newRow("id_label")
        << "id_label"
        << "QLabel"
        << "group_Box1" << QRect(20, 13, 107, 22)
        << "QLabel{border-image: url(:/login/image/ID.png); background-color: #FFFFFF;}";
    QTest::newRow("pass_label")
        << "pass_label"
        << "QLabel"
        << "group_Box2" << QRect(20, 13, 107, 22)
        << "QLabel{border-image: url(:/login/image/PASSWORD.png); background-color: #FFFFFF;}";
    QTest::newRow("id_txt") << "id_txt"
                            << "QLineEdit"
                            << "group_Box1" << QRect(170, 10, 140, 25) << line_edit;
    QTest::newRow("pass_txt") << "pass_txt"
                              << "QLineEdit"
                              << "group_Box2" << QRect(170, 10, 140, 25) << line_edit;
    QTest::newRow("dialog_login") << "dialog_login"
                                  << "QPushButton"
                                  << "Login_Dialog" << QRect(135, 262, 169, 47)
                                  << "border-image: url(:/login/image/login.png)";
    QTest::newRow("caution_txt") << "caution_txt"
                                 << "QTextEdit"
                                 << "Login_Dialog" << QRect(60, 360, 314, 67)
                                 << "border-image: url(:/login/image/Info Icon.png);";
}

// Runs once per row on a dialog that has been built but not opened, so the layout must be complete
// before the first show. The dialog's own checks are repeated with each row.
void LoginDialogTest::children() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, style_sheet);
    const ProgramWindow program(camera_at(no_camera));
    QDialog *dialog = program.camera_page().login_dialog();
    QCOMPARE(dialog->objectName(), QStringLiteral("Login_Dialog"));
    QVERIFY(!dialog->parent());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->styleSheet(), QStringLiteral("background-color: #FFD803;"));
    QWidget *child = dialog->findChild<QWidget *>(name);
    QVERIFY(child);
    // The lookup above accepts any widget of that name; comparing the class name demands the exact
    // class, so a subclass with its own Q_OBJECT would not pass.
    QCOMPARE(QString::fromLatin1(child->metaObject()->className()), kind);
    QCOMPARE(child->parentWidget()->objectName(), parent);
    QCOMPARE(child->geometry(), geometry);
    QCOMPARE(child->styleSheet(), style_sheet);
    if (auto *box = qobject_cast<QGroupBox *>(child)) {
        QVERIFY(box->title().isEmpty());
    }
    if (auto *button = qobject_cast<QPushButton *>(child)) {
        QVERIFY(button->text().isEmpty());
        // Being the default button is what lets Return in a line edit press it, which
        // return_presses_login relies on.
        QVERIFY(button->isDefault());
    }
}

void LoginDialogTest::focus_starts_in_the_address_and_tab_goes_round() {
    const ProgramWindow program(camera_at(no_camera));
    QDialog *dialog = program.camera_page().login_dialog();
    QLineEdit *host_txt = field(program, "host_txt");
    QLineEdit *id_txt = field(program, "id_txt");
    QLineEdit *pass_txt = field(program, "pass_txt");
    auto *login = dialog->findChild<QPushButton *>(QStringLiteral("dialog_login"));
    open_login(program);
    // Focus arrives through events after the window is activated, so this comparison retries
    // instead of looking once.
    QTRY_COMPARE(QApplication::focusWidget(), host_txt);
    QCOMPARE(host_txt->text(), no_camera);
    // Typing replaces the pre-filled address.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("127.0.4.21"));
    QCOMPARE(host_txt->text(), QStringLiteral("127.0.4.21"));

    // Starting from the address, four Tabs go round the whole ring and the fifth shows that it
    // starts again. The caution note is not a stop.
    const QList<QWidget *> forward{id_txt, pass_txt, login, host_txt, id_txt};
    for (QWidget *next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Begins at the user ID, where the forward loop ended, and takes four steps back round to it.
    const QList<QWidget *> backward{host_txt, login, pass_txt, id_txt};
    for (QWidget *next : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Closed with Escape from the password and opened again: back in the address.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pass_txt);
    QTest::keyClick(pass_txt, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    page_button(program, "cam_login_btn")->click();
    // Asks the dialog for its own focus widget, which is known without waiting for the window to
    // become active again.
    QCOMPARE(dialog->focusWidget(), host_txt);
    // The whole address is selected on reopening, which is why typing replaces it instead of
    // adding to it.
    QCOMPARE(host_txt->selectedText(), QStringLiteral("127.0.4.21"));
    dialog->hide();
}

void LoginDialogTest::caution_note_takes_no_input() {
    const ProgramWindow program(camera_at(no_camera));
    QDialog *dialog = program.camera_page().login_dialog();
    auto *note = dialog->findChild<QTextEdit *>(QStringLiteral("caution_txt"));
    QLineEdit *pass_txt = field(program, "pass_txt");
    open_login(program);
    QVERIFY(note->isReadOnly());
    QCOMPARE(note->focusPolicy(), Qt::NoFocus);
    QCOMPARE(note->textInteractionFlags(), Qt::TextInteractionFlags(Qt::NoTextInteraction));
    QCOMPARE(note->viewport()->cursor().shape(), Qt::ArrowCursor);
    // A click on the note leaves the focus where it was, and typing lands there, not on the
    // note's picture.
    pass_txt->setFocus();
    QTRY_VERIFY(pass_txt->hasFocus());
    QTest::mouseClick(note->viewport(), Qt::LeftButton, {}, QPoint(150, 30));
    QVERIFY(pass_txt->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
    // Sends the keys straight to the note, past the focus, to show that it refuses text even then.
    QTest::keyClicks(note, QStringLiteral("zw"));
    QVERIFY(note->toPlainText().isEmpty());
    // The password holds its default text plus the two letters typed while it had the focus; the
    // letters sent to the note must not turn up here.
    QCOMPARE(pass_txt->text(), QStringLiteral("plorkxy"));
    dialog->hide();
}

// Reads the fields without opening the dialog, so the ID and password from the settings must be
// filled in when the window is built.
void LoginDialogTest::fields_use_gulim_15_and_mask_the_password() {
    CameraSettings settings = camera_at(no_camera);
    settings.cam_default_id = QStringLiteral("referee");
    settings.cam_default_pass = QStringLiteral("Sent1nel-Pw");
    const ProgramWindow program(settings);
    for (const char *name : {"id_txt", "pass_txt"}) {
        const QFont font = field(program, name)->font();
        QCOMPARE(font.family(), QStringLiteral("Gulim"));
        QCOMPARE(font.pointSize(), 15);
    }
    QLineEdit *id_txt = field(program, "id_txt");
    QLineEdit *pass_txt = field(program, "pass_txt");
    QCOMPARE(id_txt->text(), QStringLiteral("referee"));
    QCOMPARE(id_txt->displayText(), QStringLiteral("referee"));
    QCOMPARE(pass_txt->text(), QStringLiteral("Sent1nel-Pw"));
    QCOMPARE(pass_txt->echoMode(), QLineEdit::Password);
    const QString shown = pass_txt->displayText();
    // One mask character per letter, so the lengths agree while the loop below finds none of the
    // real letters in the displayed text.
    QCOMPARE(shown.size(), pass_txt->text().size());
    for (const QChar letter : pass_txt->text()) {
        QVERIFY2(!shown.contains(letter), qPrintable(shown));
    }
    // Typing does not show the letters either.
    QTest::keyClicks(pass_txt, QStringLiteral("xyz"));
    QVERIFY(!pass_txt->displayText().contains(QLatin1Char('x')));
}

void LoginDialogTest::login_button_opens_a_frameless_application_modal_dialog() {
    const ProgramWindow program(camera_at(no_camera));
    QDialog *dialog = program.camera_page().login_dialog();
    open_login(program);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Login"));
    QCOMPARE(dialog->size(), QSize(439, 440));
    // Equal minimum and maximum sizes are what keep the dialog from being resized.
    QCOMPARE(dialog->minimumSize(), QSize(439, 440));
    QCOMPARE(dialog->maximumSize(), QSize(439, 440));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    // A parentless widget is always a window; of the hints only "frameless" is set.
    QCOMPARE(dialog->windowFlags() & ~Qt::WindowType_Mask,
             Qt::WindowFlags(Qt::FramelessWindowHint));
    QVERIFY(dialog->isWindow());
    // The show does not wait for the dialog to close: we are here while it is up.
    QVERIFY(dialog->isVisible());
    dialog->hide();
}

void LoginDialogTest::return_presses_login_data() {
    QTest::addColumn<QString>("field_name");
    QTest::newRow("in the address") << "host_txt";
    QTest::newRow("in the user ID") << "id_txt";
    QTest::newRow("in the password") << "pass_txt";
}

void LoginDialogTest::return_presses_login() {
    QFETCH(QString, field_name);
    const ProgramWindow program(camera_at(no_camera));
    QDialog *dialog = program.camera_page().login_dialog();
    auto *login = dialog->findChild<QPushButton *>(QStringLiteral("dialog_login"));
    // The spy has to be connected before Return is pressed, as it counts only the signals sent
    // after that.
    QSignalSpy pressed(login, &QPushButton::clicked);
    open_login(program);
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // throughout the call to field().
    QLineEdit *line = field(program, field_name.toLatin1().constData());
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
    // The camera is tried at once; nothing answers, and the box stays up to say so.
    QVERIFY(program.game_page().camthread()->isRunning());
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("login_status"));
    // The failure is reported later, through the event loop, so the test keeps events running for
    // up to three seconds until the text appears.
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QStringLiteral("takes the connection")), 3000);
    QVERIFY2(status->text().contains(no_camera), qPrintable(status->text()));
    QVERIFY(dialog->isVisible());
    dialog->hide();
}

void LoginDialogTest::escape_keeps_the_typed_texts_and_play_uses_them() {
    const ProgramWindow program(camera_at(no_camera));
    QDialog *dialog = program.camera_page().login_dialog();
    open_login(program);
    QLineEdit *id_txt = field(program, "id_txt");
    QLineEdit *pass_txt = field(program, "pass_txt");
    // The fields come pre-filled, so they are emptied first; otherwise the typed text would be
    // mixed with the defaults.
    id_txt->clear();
    QTest::keyClicks(id_txt, QStringLiteral("ref 2"));
    pass_txt->clear();
    QTest::keyClicks(pass_txt, QStringLiteral("a&b#c"));
    QTest::keyClick(pass_txt, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Reopened, it shows the texts as they were left.
    open_login(program);
    QCOMPARE(id_txt->text(), QStringLiteral("ref 2"));
    QCOMPARE(pass_txt->text(), QStringLiteral("a&b#c"));
    QTest::keyClick(id_txt, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    press_play(program);
    // The texts are percent-encoded: the space becomes %20, & becomes %26 and # becomes %23. Left
    // as they are, & would start another query parameter and # would cut the rest off as a
    // fragment.
    QCOMPARE(program.camera_page().stream_address(),
             QStringLiteral(
                 "http://127.0.4.20:9527/videostream.cgi?loginuse=ref%202&loginpas=a%26b%23c"));
}

void LoginDialogTest::play_without_the_dialog_uses_the_defaults() {
    const ProgramWindow program(camera_at(no_camera));
    // The address stays empty until play is pressed, so the comparison below sees what that press
    // built.
    QVERIFY(program.camera_page().stream_address().isEmpty());
    press_play(program);
    QCOMPARE(
        program.camera_page().stream_address(),
        QStringLiteral("http://127.0.4.20:9527/videostream.cgi?loginuse=plork&loginpas=plork"));
}

void LoginDialogTest::play_with_emptied_fields_goes_ahead() {
    const ProgramWindow program(camera_at(no_camera));
    open_login(program);
    field(program, "id_txt")->clear();
    field(program, "pass_txt")->clear();
    // Empty fields do not hold up login or play. The dialog stays up while the camera is tried, so
    // the test hides it itself before pressing play.
    program.camera_page()
        .login_dialog()
        ->findChild<QPushButton *>(QStringLiteral("dialog_login"))
        ->click();
    program.camera_page().login_dialog()->hide();
    press_play(program);
    // Both parameters stay in the address with empty values; they are not dropped and the defaults
    // do not come back.
    QCOMPARE(program.camera_page().stream_address(),
             QStringLiteral("http://127.0.4.20:9527/videostream.cgi?loginuse=&loginpas="));
    QCOMPARE(program.window().currentIndex(), 1);
    QVERIFY(program.game_page().camthread()->isRunning());
}

void LoginDialogTest::play_starts_the_worker_and_shows_the_game_page() {
    const ProgramWindow program(camera_at(no_camera));
    QCOMPARE(program.window().currentIndex(), 0);
    QVERIFY(!program.game_page().camthread()->isRunning());
    press_play(program);
    // Play switches pages and starts the thread before click() returns, so these checks need no
    // waiting. Index 0 is the page shown at startup, and index 1 is confirmed as the game page by
    // comparing the widget itself.
    QCOMPARE(program.window().currentIndex(), 1);
    QCOMPARE(program.window().currentWidget(), &program.game_page());
    QVERIFY(program.game_page().camthread()->isRunning());
    QVERIFY(program.game_page().help_dialog()->isVisible());
    program.game_page().help_dialog()->hide();
}

// Supplies main() with a QApplication, which widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(LoginDialogTest)
#include "test_login_dialog.moc"
