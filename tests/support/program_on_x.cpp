/*
 * Runs the program as a child process in a temporary folder and drives it with separate xdotool
 * runs on the same display. The constructor prepares the environment, which can be changed until
 * start() launches the program and remembers its main window. Output reaches out_ and err_ only
 * through read_output(), which the waits, kill() and each xdotool step call, so the two are as
 * fresh as the last of these calls.
 */
#include "tests/support/program_on_x.h"

#include "tests/support/test_support.h"

#include <QDeadlineTimer>
#include <QThread>

namespace test_support {

namespace {
constexpr int poll_ms = 50;
constexpr int xdotool_timeout_ms = 10000;
} // namespace

// dir_ is declared before home_, so the temporary folder exists when the default home is derived
// from it. That folder goes away with this object; only a home passed in by the caller can serve a
// second run.
ProgramOnX::ProgramOnX(const QString &display, const QString &camera_host, const QString &home)
    : display_(display), home_(home.isEmpty() ? dir_.filePath(QStringLiteral("home")) : home),
      windows_(display) {
    copy_forms_into(dir_.path());
    QProcessEnvironment environment = program_environment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_ + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home_ + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("DISPLAY"), display_);
    // The tests run with the offscreen platform; this one needs real X windows.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VEXLO_CAM_HOST"), camera_host);
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(dir_.path());
}

ProgramOnX::~ProgramOnX() {
    // Ends the program while its working folder still exists, and before QProcess would be
    // destroyed with a running child.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void ProgramOnX::kill() {
    process_.kill();
    process_.waitForFinished(5000);
    read_output();
}

void ProgramOnX::set_environment(const QString &name, const QString &value) {
    // processEnvironment() returns a copy, so the changed one has to be set again. A process
    // already running does not see it.
    QProcessEnvironment environment = process_.processEnvironment();
    environment.insert(name, value);
    process_.setProcessEnvironment(environment);
}

bool ProgramOnX::start(int timeout_ms, const QString &title) {
    process_.start(program_path(), arguments_);
    if (!process_.waitForStarted(timeout_ms)) {
        return false;
    }
    // The result is not used: the wait also ends well when the program has exited, so only the
    // window's id tells success from failure.
    wait_until(
        [&] {
            main_window_ = windows_.find_titled(title);
            // A program that has ended shows no window any more.
            return main_window_.id != 0 || process_.state() == QProcess::NotRunning;
        },
        timeout_ms);
    return main_window_.id != 0;
}

void ProgramOnX::click(const QPoint &at) {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void ProgramOnX::move_pointer(const QPoint &to) {
    xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

void ProgramOnX::drag(const QPoint &from, const QPoint &to) {
    // The stop in the middle gives the toolkit more than one move: a drag from (100, 200) to (300,
    // 240) passes through (200, 220).
    const QPoint half_way = (from + to) / 2;
    // Pauses between the steps, so that the toolkit sees a press, moves and a release.
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
             QStringLiteral("0.1"), QStringLiteral("mousemove"), QString::number(half_way.x()),
             QString::number(half_way.y()), QStringLiteral("sleep"), QStringLiteral("0.1"),
             QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
             QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mouseup"),
             QStringLiteral("1")});
}

void ProgramOnX::key(const QString &keys) {
    xdotool({QStringLiteral("key"), keys});
}

void ProgramOnX::type(const QString &text) {
    xdotool({QStringLiteral("type"), text});
}

// Blocks until the tool has ended, so input steps arrive in the order they are called. A failure
// only prints a warning and is not returned; the caller has to check that the program reacted.
void ProgramOnX::xdotool(const QStringList &arguments) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(xdotool_timeout_ms) || tool.exitCode() != 0) {
        qWarning("xdotool %s failed", qPrintable(arguments.join(QLatin1Char(' '))));
    }
    read_output();
}

// Output is read before each look, so `done` can examine standard_output(). The condition is
// tested before the deadline, which means at least one test even with a timeout of 0, and a last
// one after the time ran out during a pause.
bool ProgramOnX::wait_until(const std::function<bool()> &done, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    while (true) {
        read_output();
        if (done()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        // Waiting on the program's output keeps its pipes drained between looks.
        if (process_.state() != QProcess::Running || !process_.waitForReadyRead(poll_ms)) {
            // Keeps the loop from spinning once the program has ended. While it runs but stays
            // silent, a round takes about 100 ms: 50 waiting for output and 50 here.
            QThread::msleep(poll_ms);
        }
    }
}

TopLevelWindow ProgramOnX::window_sized(const QSize &size, unsigned long except) const {
    for (const TopLevelWindow &window : windows_.visible_top_levels()) {
        // The size must match exactly. Among several windows of one size the first listed is
        // taken, so `except` is needed to find a second one beside a window already known.
        if (window.geometry.size() == size && window.id != except) {
            return window;
        }
    }
    return {};
}

bool ProgramOnX::wait_for_exit(int timeout_ms) {
    // Qt's own wait says false for a program that has ended already.
    const bool finished =
        process_.state() == QProcess::NotRunning || process_.waitForFinished(timeout_ms);
    // Picks up what the program wrote just before it ended; on a timeout it still collects the
    // output so far.
    read_output();
    return finished;
}

int ProgramOnX::exit_code() const {
    // A program that is still running gives -1 too, so wait_for_exit() comes first.
    if (process_.state() != QProcess::NotRunning || process_.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process_.exitCode();
}

void ProgramOnX::read_output() {
    // Reading empties QProcess's own buffers, so the pieces are appended to keep the whole output
    // since the start.
    out_ += process_.readAllStandardOutput();
    err_ += process_.readAllStandardError();
}

} // namespace test_support
