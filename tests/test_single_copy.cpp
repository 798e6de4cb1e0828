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

} // namespace

Q_DECLARE_METATYPE(Ending)

class SingleCopyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void a_second_start_shows_the_first_copy_and_ends();
    void copies_of_other_folders_run_side_by_side();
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
