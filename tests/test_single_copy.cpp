#include "tests/support/program_on_x.h"
#include "tests/support/xvfb_server.h"

#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>
#include <signal.h>

using namespace test_support;

namespace {

// No camera answers here: the program's first page needs none.
const QString no_camera_host = QStringLiteral("127.0.8.71");
constexpr int second_start_ms = 10000;

// A plain window of another client over the whole screen, as another program's would be.
class CoveringWindow {
public:
    explicit CoveringWindow(const QString &display)
        : display_(XOpenDisplay(display.toLocal8Bit().constData())) {
        if (!display_) {
            return;
        }
        window_ =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1366, 768, 0, 0, 0);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~CoveringWindow() {
        if (display_) {
            XCloseDisplay(display_);
        }
    }
    CoveringWindow(const CoveringWindow &) = delete;
    CoveringWindow &operator=(const CoveringWindow &) = delete;

    unsigned long id() const { return window_; }

private:
    Display *display_ = nullptr;
    Window window_ = 0;
};

// The id of the topmost visible window.
unsigned long top_window(const XWindows &windows) {
    const QVector<TopLevelWindow> stack = windows.visible_top_levels();
    return stack.isEmpty() ? 0 : stack.last().id;
}

enum class Ending { closed, killed };

// What a start of the program is: the field's window, the tournament's results window, or
// the export of a table of matches.
enum class Kind { field, results, export_csv };

// A start of `kind` on the folders in `home`.
class StartOf {
public:
    StartOf(const QString &display, Kind kind, const QString &home)
        : kind_(kind), program_(display, no_camera_host, home) {
        if (kind == Kind::results) {
            program_.set_arguments({QStringLiteral("--results")});
            // Nothing listens there: the window waits for its broker.
            program_.set_environment(QStringLiteral("VEXLO_TOURNAMENT_BROKER"),
                                     QStringLiteral("mqtt://127.0.8.72:1883"));
        } else if (kind == Kind::export_csv) {
            program_.set_arguments({QStringLiteral("--export-csv")});
        }
    }
    QString title() const {
        return kind_ == Kind::results ? QStringLiteral("AI Vexlo Cup results")
                                      : QStringLiteral("AI Vexlo Cup");
    }
    // True once its window is up.
    bool start(int timeout_ms = 20000) { return program_.start(timeout_ms, title()); }
    ProgramOnX &program() { return program_; }

private:
    Kind kind_;
    ProgramOnX program_;
};

int windows_titled(const XWindows &windows, const QString &title) {
    int titled = 0;
    for (const TopLevelWindow &window : windows.visible_top_levels()) {
        titled += window.title == title ? 1 : 0;
    }
    return titled;
}

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Kind)

class SingleCopyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void a_second_start_shows_the_first_copy_and_ends();
    void copies_of_other_folders_run_side_by_side();
    void each_kind_of_start_beside_a_running_one_data();
    void each_kind_of_start_beside_a_running_one();
    void the_lock_is_free_once_the_first_copy_ended_data();
    void the_lock_is_free_once_the_first_copy_ended();

private:
    std::unique_ptr<XvfbServer> x_server_;
};

void SingleCopyTest::initTestCase() {
    x_server_ = std::make_unique<XvfbServer>();
    QVERIFY(x_server_->is_running());
}

void SingleCopyTest::a_second_start_shows_the_first_copy_and_ends() {
    QTemporaryDir home;
    ProgramOnX first(x_server_->display(), no_camera_host, home.path());
    QVERIFY(first.start());
    const CoveringWindow cover(x_server_->display());
    QVERIFY(first.wait_until([&] { return top_window(first.windows()) == cover.id(); }, 5000));

    ProgramOnX second(x_server_->display(), no_camera_host, home.path());
    second.start();
    QVERIFY(second.wait_for_exit(second_start_ms));
    QCOMPARE(second.exit_code(), 0);
    QCOMPARE(second.standard_error(), QByteArray("vexlo-cup: AI Vexlo Cup is already running\n"));
    QVERIFY(second.standard_output().isEmpty());
    // The first copy goes on, now in front of the other program's window.
    QVERIFY(first.is_running());
    QVERIFY(first.wait_until([&] { return top_window(first.windows()) == first.main_window().id; },
                             5000));
    // Nothing else of the first copy's is shown twice: one window of the program's title.
    int titled = 0;
    for (const TopLevelWindow &window : first.windows().visible_top_levels()) {
        titled += window.title == QLatin1String("AI Vexlo Cup") ? 1 : 0;
    }
    QCOMPARE(titled, 1);
}

void SingleCopyTest::copies_of_other_folders_run_side_by_side() {
    ProgramOnX first(x_server_->display(), no_camera_host);
    QVERIFY(first.start());
    ProgramOnX second(x_server_->display(), no_camera_host);
    second.start();
    // The second copy's window comes up beside the first's.
    QVERIFY(second.wait_until(
        [&] {
            int titled = 0;
            for (const TopLevelWindow &window : second.windows().visible_top_levels()) {
                titled += window.title == QLatin1String("AI Vexlo Cup") ? 1 : 0;
            }
            return titled == 2;
        },
        second_start_ms));
    QVERIFY(first.is_running());
    QVERIFY(second.is_running());
}

void SingleCopyTest::each_kind_of_start_beside_a_running_one_data() {
    QTest::addColumn<Kind>("first");
    QTest::addColumn<Kind>("second");
    // What the second says as it ends at once; empty when it runs beside the first.
    QTest::addColumn<QByteArray>("refusal");
    // Two results windows would both keep every result in the one archive.
    QTest::newRow("the results window twice")
        << Kind::results << Kind::results
        << QByteArray("vexlo-cup: AI Vexlo Cup results is already running\n");
    // A field's referee and the central table on one machine, each with its own files.
    QTest::newRow("the results window beside the field's")
        << Kind::field << Kind::results << QByteArray();
    QTest::newRow("the field's window beside the results")
        << Kind::results << Kind::field << QByteArray();
    // Reading the records writes nothing: a table of the day during a match.
    QTest::newRow("the export during a match") << Kind::field << Kind::export_csv << QByteArray();
    QTest::newRow("the export beside the results")
        << Kind::results << Kind::export_csv << QByteArray();
}

void SingleCopyTest::each_kind_of_start_beside_a_running_one() {
    QFETCH(Kind, first);
    QFETCH(Kind, second);
    QFETCH(QByteArray, refusal);
    QTemporaryDir home;
    StartOf running(x_server_->display(), first, home.path());
    QVERIFY(running.start());
    const CoveringWindow cover(x_server_->display());
    ProgramOnX &first_program = running.program();
    QVERIFY(first_program.wait_until(
        [&] { return top_window(first_program.windows()) == cover.id(); }, 5000));

    StartOf next(x_server_->display(), second, home.path());
    ProgramOnX &second_program = next.program();
    if (second == Kind::export_csv) {
        next.start(second_start_ms);
        QVERIFY(second_program.wait_for_exit(second_start_ms));
        QCOMPARE(second_program.exit_code(), 0);
        QVERIFY2(second_program.standard_error().isEmpty(),
                 second_program.standard_error().constData());
        // The table's head, and no match yet.
        QVERIFY2(second_program.standard_output().startsWith("\xEF\xBB\xBFmatch_id,"),
                 second_program.standard_output().constData());
        QCOMPARE(second_program.standard_output().count('\n'), 1);
    } else if (!refusal.isEmpty()) {
        next.start(second_start_ms);
        QVERIFY(second_program.wait_for_exit(second_start_ms));
        QCOMPARE(second_program.exit_code(), 0);
        QCOMPARE(second_program.standard_error(), refusal);
        // The first one comes to the front, once.
        QVERIFY(first_program.wait_until(
            [&] { return top_window(first_program.windows()) == first_program.main_window().id; },
            5000));
        QCOMPARE(windows_titled(first_program.windows(), running.title()), 1);
    } else {
        QVERIFY(next.start(second_start_ms));
        QVERIFY(!second_program.wait_for_exit(1000));
        QCOMPARE(windows_titled(second_program.windows(), running.title()), 1);
        QCOMPARE(windows_titled(second_program.windows(), next.title()), 1);
        QVERIFY2(!second_program.standard_error().contains("already running"),
                 second_program.standard_error().constData());
    }
    QVERIFY(first_program.is_running());
}

void SingleCopyTest::the_lock_is_free_once_the_first_copy_ended_data() {
    QTest::addColumn<Ending>("ending");
    QTest::newRow("closed") << Ending::closed;
    // The lock file stays behind, naming a process that is gone.
    QTest::newRow("killed, lock left behind") << Ending::killed;
}

void SingleCopyTest::the_lock_is_free_once_the_first_copy_ended() {
    QFETCH(Ending, ending);
    QTemporaryDir home;
    {
        ProgramOnX first(x_server_->display(), no_camera_host, home.path());
        QVERIFY(first.start());
        if (ending == Ending::killed) {
            first.kill();
            QVERIFY(
                QFile::exists(home.filePath(QStringLiteral("config/vexlo-cup/vexlo-cup.lock"))));
        } else {
            ::kill(static_cast<pid_t>(first.pid()), SIGTERM);
            QVERIFY(first.wait_for_exit(5000));
            QCOMPARE(first.exit_code(), 0);
        }
    }
    ProgramOnX next(x_server_->display(), no_camera_host, home.path());
    QVERIFY(next.start());
    QVERIFY(!next.wait_for_exit(1000));
    QVERIFY2(!next.standard_error().contains("already running"), next.standard_error().constData());
}

QTEST_MAIN(SingleCopyTest)
#include "test_single_copy.moc"
