/*
 * Checks how the program starts, both by running it as a separate process and by calling the
 * start-up code inside the test process. Most runs use a temporary folder filled with the shipped
 * forms or with copies edited by pattern, and the outcome is judged by exit code, standard error
 * and the windows on screen. Inside the test process the folder must be the working directory when
 * StartupInputs::read() is called, and what it returns goes to build_main_window(). Other tests
 * cover displays, settings files, closing the window and an installed copy.
 */
#include "app/application.h"
#include "app/main_stack.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"
#include "tests/support/match_codes.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace test_support;

namespace {

// Replaces each match of the regular expression, with \1 and \2 in the replacement standing for
// captured groups. An edit that changes nothing would leave a row testing the intact form, so that
// case ends the whole test program through qFatal.
QByteArray shipped_form_with(const QString &name, const QString &pattern,
                             const QString &replacement) {
    QString text = QString::fromUtf8(read_file(shipped_form(name)));
    const QString before = text;
    text.replace(QRegularExpression(pattern), replacement);
    if (text == before) {
        qFatal("pattern %s does not occur in the shipped form", qPrintable(pattern));
    }
    return text.toUtf8();
}

QByteArray game_form_with(const QString &pattern, const QString &replacement) {
    return shipped_form_with(QStringLiteral("untitled.ui"), pattern, replacement);
}

QByteArray camera_form_with(const QString &pattern, const QString &replacement) {
    return shipped_form_with(QStringLiteral("untitled3.ui"), pattern, replacement);
}

// Runs start-up in a folder that holds the given files, from inside this process.
void read_and_build(const QString &dir) {
    // The working directory belongs to the whole process, so it is put back on both ways out.
    // Otherwise later tests would start in a temporary folder that has already been deleted.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    try {
        GameFlags flags;
        const StartupInputs inputs = StartupInputs::read();
        // The result is not kept, so a window that does get built is destroyed again at the end of
        // this statement.
        build_main_window(flags, inputs);
    } catch (...) {
        QDir::setCurrent(previous);
        // Rethrown unchanged, so the caller can still catch it as a StartupError and read its
        // message.
        throw;
    }
    QDir::setCurrent(previous);
}

// Asks QApplication for the widgets, so a window left behind by a failed build is counted even
// though no test holds a pointer to it.
int visible_top_level_windows() {
    int count = 0;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        // The pages drawn inside the window's view are no window of their own.
        count += widget->isVisible() && !widget->graphicsProxyWidget() ? 1 : 0;
    }
    return count;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without the suffix then runs once for each row. The order
// matters to the memory check on the settings files: it measures child processes that have already
// ended, and the install command of the last test comes after it.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void broken_forms_end_startup_data();
    void broken_forms_end_startup();
    void no_display_ends_startup_with_one_line_data();
    void no_display_ends_startup_with_one_line();
    void settings_that_cannot_be_read_are_set_aside_first_data();
    void settings_that_cannot_be_read_are_set_aside_first();
    void normal_start_builds_the_window();
    void closing_the_window_ends_the_event_loop();
    void installed_program_finds_its_forms_from_any_folder();
};

// From the second row on, one form is faulty or absent and the other is as shipped. Line and
// column numbers in the messages are positions in the edited form, so a change to a shipped form
// that moves its lines needs new numbers here.
void StartupTest::broken_forms_end_startup_data() {
    QTest::addColumn<QByteArray>("game_form"); // empty: file absent
    QTest::addColumn<QByteArray>("camera_form");
    QTest::addColumn<bool>("game_form_is_a_pipe");
    // The one line on standard error, without the program's name.
    QTest::addColumn<QString>("message");

    const QByteArray game = read_file(shipped_form(QStringLiteral("untitled.ui")));
    const QByteArray camera = read_file(shipped_form(QStringLiteral("untitled3.ui")));
    const QString start_button =
        QStringLiteral("<widget class=\"QPushButton\" name=\"start_btn\">");

    // Both forms are absent, yet one line is expected, about the game form: start-up stops at the
    // first form it cannot find.
    QTest::newRow("no forms") << QByteArray() << QByteArray() << false
                              << "untitled.ui: form file not found in the working directory, nor "
                                 "among the installed program's forms";
    QTest::newRow("only the game form") << game << QByteArray() << false
                                        << "untitled3.ui: form file not found in the working "
                                           "directory, nor among the installed program's forms";
    // Opening a pipe for reading normally waits until something opens it for writing, which never
    // happens here. A start-up that simply opened the file would hang until the time limit.
    QTest::newRow("game form is a named pipe")
        << QByteArray() << camera << true << "untitled.ui: is a named pipe, not a regular file";
    QTest::newRow("truncated game form")
        << game.left(game.size() / 2) << camera << false
        << "untitled.ui: not a valid form: Premature end of document. at line 30, column 45";
    QTest::newRow("garbage camera form")
        << game << QByteArray("\x01\x02 not xml at all") << false
        << "untitled3.ui: not a valid form: Start tag expected. at line 1, column 1";
    QTest::newRow("xml that is no form")
        << QByteArray("<?xml version=\"1.0\"?><html><body/></html>") << camera << false
        << "untitled.ui: not a valid form: the root element is <html>, not <ui>";
    QTest::newRow("top-level widget not a main window")
        << game_form_with(QStringLiteral("<widget class=\"QMainWindow\""),
                          QStringLiteral("<widget class=\"QDialog\""))
        << camera << false
        << "untitled.ui: not a valid form: its top-level widget is a QDialog, expected a "
           "QMainWindow";
    QTest::newRow("start button missing")
        << game_form_with(QStringLiteral("name=\"start_btn\""), QStringLiteral("name=\"go_btn\""))
        << camera << false
        << "untitled.ui: the form has no widget named 'start_btn' (expected a QPushButton)";
    // The button is in the XML, unlike in the row before, but the loader cannot make it. The
    // message must name the misspelt class and its line and not claim that the widget is missing.
    QTest::newRow("start button of an unknown class")
        << game_form_with(start_button,
                          QStringLiteral("<widget class=\"QPushButon\" name=\"start_btn\">"))
        << camera << false
        << "untitled.ui: line 46: widget 'start_btn' has the class 'QPushButon', which the form "
           "loader cannot create";
    // Everything inside it is lost too; the cause is named, not the first missing child.
    QTest::newRow("central widget of an unknown class")
        << game_form_with(QStringLiteral("<widget class=\"QWidget\" name=\"centralwidget\">"),
                          QStringLiteral("<widget class=\"QWidgetX\" name=\"centralwidget\">"))
        << camera << false
        << "untitled.ui: line 7: widget 'centralwidget' has the class 'QWidgetX', which the form "
           "loader cannot create";
    // The captured opening tag is written back and the layout is added right behind it, as a child
    // of the frame. No line break is inserted, so the error is on the frame's own line, 9.
    QTest::newRow("layout of an unknown class")
        << game_form_with(
               QStringLiteral("(<widget class=\"QFrame\" name=\"video_frame\">)"),
               QStringLiteral("\\1<layout class=\"QFlowLayout\" name=\"video_layout\"/>"))
        << camera << false
        << "untitled.ui: line 9: layout 'video_layout' has the class 'QFlowLayout', which the "
           "form loader cannot create";
    // Without (?s) the dot does not match a line break, so this relies on the whole button element
    // being on one line. The copy goes on the next line, which gives 46 and 47.
    QTest::newRow("start button twice")
        << game_form_with(QStringLiteral("(") + start_button + QStringLiteral(".*?</widget>)"),
                          QStringLiteral("\\1\n\\1"))
        << camera << false
        << "untitled.ui: widget 'start_btn' is defined 2 times (lines 46, 47); the program needs "
           "exactly one";
    QTest::newRow("play twice on the camera page")
        << game
        << camera_form_with(
               QStringLiteral(
                   "(?s)(<widget class=\"QPushButton\" name=\"cam_start_btn\">.*?</widget>)"),
               QStringLiteral("\\1\n\\1"))
        << false
        << "untitled3.ui: widget 'cam_start_btn' is defined 2 times (lines 10, 12); the program "
           "needs exactly one";
    QTest::newRow("property the start button does not have")
        << game_form_with(
               QStringLiteral("(name=\"start_btn\">)"),
               QStringLiteral(
                   "\\1<property name=\"alignment\"><set>Qt::AlignCenter</set></property>"))
        << camera << false
        << "untitled.ui: line 46: widget 'start_btn': the form loader reports: The set-type "
           "property alignment could not be read.";
    // Well-formed XML the loader does not accept: its own warning stays off standard error.
    QTest::newRow("unknown element in a property")
        << game_form_with(
               QStringLiteral("(name=\"start_btn\">.*?<property name=\"text\">)<string/>"),
               QStringLiteral("\\1<strin/>"))
        << camera << false
        << "untitled.ui: not a valid form: An error has occurred while reading the UI file at "
           "line 46, column 301: Unexpected element strin";
    // The loader can create this widget without trouble. What fails is the check that the named
    // widget has the type the program works with.
    QTest::newRow("score label held as a button")
        << game_form_with(QStringLiteral("<widget class=\"QLabel\" name=\"team1_num\">"),
                          QStringLiteral("<widget class=\"QPushButton\" name=\"team1_num\">"))
        << camera << false
        << "untitled.ui: line 24: widget 'team1_num' is a QPushButton, expected a QLabel";
    // The replacement reads as group 1, the text 100, then group 2. The pattern has only two
    // groups, so the digits after \1 are not taken as part of a group number. 100 is the first
    // value above the range.
    QTest::newRow("score label over 99")
        << game_form_with(QStringLiteral("(name=\"team2_num\">.*?<string>)0(</string>)"),
                          QStringLiteral("\\1100\\2"))
        << camera << false
        << "untitled.ui: label 'team2_num' holds '100', expected a score from 0 to 99";
    QTest::newRow("score label not a number")
        << game_form_with(QStringLiteral("(name=\"team1_num\">.*?<string>)0(</string>)"),
                          QStringLiteral("\\1zero\\2"))
        << camera << false
        << "untitled.ui: label 'team1_num' holds 'zero', expected a score from 0 to 99";
    QTest::newRow("camera page without play")
        << game
        << QString::fromUtf8(camera)
               .replace(QStringLiteral("cam_start_btn"), QStringLiteral("play"))
               .toUtf8()
        << false
        << "untitled3.ui: the form has no widget named 'cam_start_btn' (expected a QPushButton)";
}

void StartupTest::broken_forms_end_startup() {
    QFETCH(QByteArray, game_form);
    QFETCH(QByteArray, camera_form);
    QFETCH(bool, game_form_is_a_pipe);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!game_form.isEmpty()) {
        write_file(dir.filePath(QStringLiteral("untitled.ui")), game_form);
    }
    // The row with a pipe leaves game_form empty, so no regular file has taken the name; mkfifo
    // fails on a name that exists.
    if (game_form_is_a_pipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("untitled.ui"))), 0600), 0);
    }
    if (!camera_form.isEmpty()) {
        write_file(dir.filePath(QStringLiteral("untitled3.ui")), camera_form);
    }

    // The real program runs first, because its exit code, its output and whether it ends by itself
    // can only be seen from outside. A run that has to be cut short comes back with finished set
    // to false.
    const ProgramRun run = run_program(dir.path(), 20000);
    QVERIFY2(run.finished, "the program did not end by itself");
    QCOMPARE(run.exit_code, 1);
    // One line, and nothing from Qt or its form loader besides.
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("vexlo-cup: ") + message + '\n');
    QVERIFY(run.out.isEmpty());

    // The same failure inside a running application leaves no window on screen.
    bool failed = false;
    try {
        read_and_build(dir.path());
    } catch (const StartupError &error) {
        failed = true;
        // The exception carries the bare message; the program's name in front of it appears only
        // in the output of the process.
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
    // A build that throws nothing never reaches the comparison in the catch block, so without this
    // check it would pass.
    QVERIFY(failed);
    QCOMPARE(visible_top_level_windows(), 0);
}

// Null and empty strings differ here: a null one leaves the variable unset, while an empty one
// would set it to an empty value.
void StartupTest::no_display_ends_startup_with_one_line_data() {
    QTest::addColumn<QString>("platform_variable"); // null: unset
    QTest::addColumn<QString>("display_variable");  // null: unset
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // No X server listens on these displays: the test servers take :80 to :119.
    QTest::newRow("DISPLAY not set") << QString() << QString() << QStringList()
                                     << "no display could be opened: DISPLAY is not set";
    QTest::newRow("no server at DISPLAY")
        << QString() << ":7391" << QStringList() << "no display could be opened at DISPLAY=:7391";
    QTest::newRow("xcb chosen by the variable")
        << "xcb"
        << ":7391" << QStringList() << "no display could be opened at DISPLAY=:7391";
    // No variable is set in this row, so the message has to name the option as the source of the
    // display.
    QTest::newRow("display given on the command line")
        << QString() << QString() << QStringList{"-display", ":7392"}
        << "no display could be opened at -display :7392";
    // Qt lets the -platform option win over QT_QPA_PLATFORM. The offscreen platform, which needs
    // no display, is therefore not used, and xcb fails for want of one.
    QTest::newRow("xcb chosen on the command line")
        << "offscreen" << QString() << QStringList{"-platform", "xcb"}
        << "no display could be opened: DISPLAY is not set";
}

void StartupTest::no_display_ends_startup_with_one_line() {
    QFETCH(QString, platform_variable);
    QFETCH(QString, display_variable);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // With good forms in place, the display is the only thing in the folder's setup that keeps the
    // program from starting.
    copy_forms_into(dir.path());
    QProcessEnvironment environment = program_environment();
    // Both are removed first, so that values from the session running the tests cannot reach the
    // program. Each row then puts back only what it names.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    if (!platform_variable.isNull()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform_variable);
    }
    if (!display_variable.isNull()) {
        environment.insert(QStringLiteral("DISPLAY"), display_variable);
    }
    const ProgramRun run = run_program(dir.path(), 20000, environment, arguments);
    QVERIFY2(run.finished, "the program did not end by itself");
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("vexlo-cup: ") + message + '\n');
    QVERIFY(run.out.isEmpty());
}

void StartupTest::settings_that_cannot_be_read_are_set_aside_first_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qint64>("size"); // the file's, zeros after the contents
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("next_line"); // what start-up says after it, with no display

    // Each row ends in a failure known beforehand, so the process stops by itself and its second
    // line shows that start-up went on after the settings file was dealt with.
    const QString no_display = QStringLiteral("no display could be opened: DISPLAY is not set");
    const QString no_broker = QStringLiteral("--results needs the tournament's broker");
    const QByteArray random = QByteArray::fromHex("8f3a00e1ff5b0d7c2291ee04a7");
    // This is 1,073,741,824 bytes, about a thousand times the limit named in the message below.
    const qint64 gigabyte = qint64(1) << 30;
    const QString too_large =
        QStringLiteral("is larger than 1 MB, far more than settings ever are");
    const QString unreadable = QStringLiteral("cannot be read as settings");
    QTest::newRow("random bytes") << QStringList() << random << qint64(random.size()) << unreadable
                                  << no_display;
    QTest::newRow("a gigabyte of zeros")
        << QStringList() << QByteArray() << gigabyte << too_large << no_display;
    // The file begins with well-formed settings, so its size alone must get it refused.
    QTest::newRow("settings and a gigabyte of zeros")
        << QStringList() << QByteArray("[tournament]\nfield=A\n") << gigabyte << too_large
        << no_display;
    QTest::newRow("the results window: random bytes")
        << QStringList{"--results"} << random << qint64(random.size()) << unreadable << no_broker;
    QTest::newRow("the results window: a gigabyte of zeros")
        << QStringList{"--results"} << QByteArray() << gigabyte << too_large << no_broker;
}

// Every reader of the settings file at start-up (the language, the tournament, the field's
// name) comes after the file has been looked at: one that cannot be settings is neither read
// whole nor taken for settings, and is set aside with one line, before start-up goes on.
void StartupTest::settings_that_cannot_be_read_are_set_aside_first() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, contents);
    QFETCH(qint64, size);
    QFETCH(QString, why);
    QFETCH(QString, next_line);
    QTemporaryDir dir;
    copy_forms_into(dir.path());
    const QString config_home = dir.filePath(QStringLiteral("config"));
    const QString file = config_home + QStringLiteral("/vexlo-cup/settings.conf");
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    write_file(file, contents);
    {
        // ReadWrite keeps the contents just written, and resize() extends the file with zeros up
        // to the row's size. For random bytes the size is already right and nothing changes. The
        // block closes the file before the program runs.
        QFile sparse(file);
        QVERIFY(sparse.open(QIODevice::ReadWrite) && sparse.resize(size));
    }
    QProcessEnvironment environment = program_environment();
    // Moves the settings into the temporary folder, so the test neither reads nor renames those of
    // the user who runs it.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    // With xcb chosen and DISPLAY removed, a normal start is certain to fail at the display, after
    // the settings have been looked at.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    const ProgramRun run = run_program(dir.path(), 20000, environment, arguments);
    QVERIFY2(run.finished, "the program did not end by itself");
    QCOMPARE(run.exit_code, 1);
    const QString aside = file + QStringLiteral(".broken");
    const QStringList lines = QString::fromUtf8(run.err).split(QLatin1Char('\n'));
    // Two lines that each end in a line break split into three parts, the last one empty. A
    // further message would make it four.
    QCOMPARE(lines.size(), 3);
    // The three-argument arg() fills all places in one pass, so a percent sign in a path is not
    // taken for a place marker.
    QCOMPARE(lines[0], QStringLiteral("vexlo-cup: the settings file %1 %2; it was set aside as %3 "
                                      "and the settings of a first run are used")
                           .arg(file, why, aside));
    // Only the beginning is compared, so the rows need not hold the whole line.
    QVERIFY2(lines[1].startsWith(QStringLiteral("vexlo-cup: ") + next_line), qPrintable(lines[1]));
    QVERIFY(!QFileInfo::exists(file));
    // The full size shows that the file was moved aside whole, neither cut nor emptied.
    QCOMPARE(QFileInfo(aside).size(), size);
    // The largest of the programs run so far: none of them took more than start-up does.
    rusage children{};
    QCOMPARE(::getrusage(RUSAGE_CHILDREN, &children), 0);
    // Linux gives ru_maxrss in kilobytes, so the limit is 204,800 kB. Reading the gigabyte file
    // whole would take 1,048,576 kB and go far beyond it. The value is a maximum over all children
    // waited for, not a sum.
    QVERIFY2(children.ru_maxrss < 200 * 1024,
             qPrintable(QStringLiteral("%1 kB").arg(children.ru_maxrss)));
}

void StartupTest::normal_start_builds_the_window() {
    QTemporaryDir dir;
    copy_forms_into(dir.path());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    GameFlags flags;
    // The flags start with values other than those expected at the end, so the checks below show
    // that clear() resets them and that the build leaves them so.
    flags.cam_flag = CameraView::mask;
    flags.text_flag = LastScorer::team2;
    flags.cam_calibration_flag = MatchPhase::paused;
    flags.start_flag = 1;
    flags.clear();
    const StartupInputs inputs = StartupInputs::read();
    // The folder is left before the build, which therefore has to work from what read() has taken
    // in.
    QDir::setCurrent(previous);
    // Taken before the build, to be compared with the paths found after it.
    const QStringList library_paths = QCoreApplication::libraryPaths();
    const std::unique_ptr<MainStack> window = build_main_window(flags, inputs);
    window->show();

    // Hidden from the form loader only while it is made: plugins load from them afterwards.
    QCOMPARE(QCoreApplication::libraryPaths(), library_paths);
    QVERIFY(!library_paths.isEmpty());
    QCOMPARE(visible_top_level_windows(), 1);
    // Opened at the size the pages are laid out for, shown one to one; it may be resized.
    QCOMPARE(window->size(), QSize(1366, 768));
    QCOMPARE(window->page_scale(), 1.0);
    QVERIFY(window->maximumSize().width() > 1366 && window->maximumSize().height() > 768);
    QVERIFY(window->minimumSize().width() < 1366 && window->minimumSize().height() < 768);
    QCOMPARE(window->windowTitle(), QStringLiteral("AI Vexlo Cup"));
    QCOMPARE(window->pages()->count(), 2);
    QCOMPARE(window->currentIndex(), 0);
    QCOMPARE(window->currentWidget(), static_cast<QWidget *>(window->camera_page()));
    // QCOMPARE needs both sides to have the same type, hence the casts to QWidget.
    QCOMPARE(window->pages()->widget(1), static_cast<QWidget *>(window->game_page()));
    QVERIFY(window->camera_page()->parentWidget() != nullptr);
    QCOMPARE(flags.cam_flag, CameraView::colour);
    QCOMPARE(flags.text_flag, LastScorer::none);
    QCOMPARE(flags.cam_calibration_flag, MatchPhase::not_running);
    QCOMPARE(flags.start_flag, 0);

    const WindowClass *game = window->game_page();
    QVERIFY(!game->camthread()->isRunning());
    // The outer parentheses keep the commas of the braces from splitting the macro's arguments.
    QCOMPARE(game->ball_fields().lower_yellow, (std::array<int, 3>{17, 150, 150}));
    QCOMPARE(game->ball_fields().upper_yellow, (std::array<int, 3>{30, 255, 255}));
    QCOMPARE(game->findChild<QLabel *>(QStringLiteral("team1_num"))->text(), QStringLiteral("0"));
    QCOMPARE(game->findChild<QLabel *>(QStringLiteral("team2_num"))->text(), QStringLiteral("0"));
    QVERIFY(window->camera_page()->stream_address().isEmpty());
}

void StartupTest::closing_the_window_ends_the_event_loop() {
    QTemporaryDir dir;
    copy_forms_into(dir.path());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    GameFlags flags;
    const StartupInputs inputs = StartupInputs::read();
    QDir::setCurrent(previous);
    const std::unique_ptr<MainStack> window = build_main_window(flags, inputs);
    window->show();
    // A worker on a loopback address where no camera answers keeps trying until it is stopped.
    VideoThread *worker = window->game_page()->camthread();
    worker->start_capture(QStringLiteral("http://127.0.4.13:9527/videostream.cgi"));
    QVERIFY(worker->isRunning());

    // A watchdog, so that a close that fails to end the loop fails the test instead of hanging.
    bool watchdog_fired = false;
    QTimer::singleShot(10000, [&] {
        watchdog_fired = true;
        QCoreApplication::exit(3);
    });
    // The close must come while exec() is running, since a request to quit made before the loop
    // starts has no effect. A timer delivers it from inside the loop.
    QTimer::singleShot(50, window.get(), &QWidget::close);
    // Qt ends the loop with code 0 when the last visible window closes, while the watchdog ends it
    // with 3.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!watchdog_fired);
    QVERIFY(!window->isVisible());
    // isFinished() says more than a negated isRunning(), which would also hold for a thread that
    // never started.
    QVERIFY(worker->isFinished()); // the close stopped it
}

void StartupTest::installed_program_finds_its_forms_from_any_folder() {
    QTemporaryDir prefix;
    QProcess install;
    // Installs from the build folder into a temporary prefix, so the system's own folders stay
    // untouched.
    install.start(QStringLiteral(VEXLO_CMAKE_COMMAND), {QStringLiteral("--install"), binary_dir(),
                                                        QStringLiteral("--prefix"), prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());
    const QString program = prefix.filePath(QStringLiteral("bin/vexlo-cup"));

    // No forms in the working directory: the installed ones build the window, which stays up
    // until the run is cut short.
    QTemporaryDir elsewhere;
    const ProgramRun started =
        run_program(elsewhere.path(), 3000, program_environment(), {}, program);
    // Being cut short is the good outcome here, and the run uses up its whole time limit, so that
    // limit is kept low.
    QVERIFY2(!started.finished, started.err.constData());
    // The program's own messages start with its name. The line about missing sound is taken out
    // first, as it says nothing about the forms.
    QVERIFY2(!without_no_sound_line(started.err).contains("vexlo-cup: "), started.err.constData());

    // A form in the working directory comes first, even a broken one.
    write_file(elsewhere.filePath(QStringLiteral("untitled.ui")), "not a form");
    // The installed forms are still there, so a refusal proves that start-up does not fall back on
    // them when the local form is broken.
    const ProgramRun refused =
        run_program(elsewhere.path(), 20000, program_environment(), {}, program);
    QVERIFY(refused.finished);
    QVERIFY2(refused.err.contains("vexlo-cup: untitled.ui: not a valid form"),
             refused.err.constData());
}

// Creates the application object that widgets need before any slot runs. The .moc include is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(StartupTest)
#include "test_startup.moc"
