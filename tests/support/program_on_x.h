#pragma once

#include "tests/support/x_windows.h"

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace test_support {

// The real program on a test X server, run in a fresh folder with the shipped forms and
// driven from outside the way an operator would: clicks and keys through xdotool, windows
// looked at through Xlib.
class ProgramOnX {
public:
    // `camera_host` must be a loopback address: the program connects there when play is
    // pressed. The program's data, configuration and cache folders lie in `home`, or in its
    // own folder when none is given, so that a second run can find what a first one kept.
    ProgramOnX(const QString &display, const QString &camera_host, const QString &home = {});
    ~ProgramOnX();
    ProgramOnX(const ProgramOnX &) = delete;
    ProgramOnX &operator=(const ProgramOnX &) = delete;

    // What the program will be started with; changed before start().
    QProcessEnvironment environment() const { return process_.processEnvironment(); }
    void set_environment(const QProcessEnvironment &environment) {
        process_.setProcessEnvironment(environment);
    }
    // One more variable of the program's environment, before start.
    void set_environment(const QString &name, const QString &value);
    // The command line, before start; none by default.
    void set_arguments(const QStringList &arguments) { arguments_ = arguments; }
    // True once the window titled `title` is on screen; false as soon as the program ends.
    bool start(int timeout_ms = 20000, const QString &title = QStringLiteral("AI Vexlo Cup"));
    const TopLevelWindow &main_window() const { return main_window_; }
    const QString &display() const { return display_; }
    const XWindows &windows() const { return windows_; }
    qint64 pid() const { return process_.processId(); }
    // Where the program keeps its match records.
    QString record_folder() const { return home_ + QStringLiteral("/data/vexlo-cup/matches"); }
    // SIGKILL: the program gets no chance to write anything more.
    void kill();
    bool is_running() const { return process_.state() != QProcess::NotRunning; }

    void click(const QPoint &at);
    void move_pointer(const QPoint &to);
    // Presses the first button at `from`, moves to `to` and lets go there.
    void drag(const QPoint &from, const QPoint &to);
    // xdotool key names, as "ctrl+a".
    void key(const QString &keys);
    void type(const QString &text);

    // Polls `done` until it holds or the time is up, reading the program's output meanwhile.
    bool wait_until(const std::function<bool()> &done, int timeout_ms);
    // The window sized `size` on screen, other than `except`; id 0 when there is none.
    TopLevelWindow window_sized(const QSize &size, unsigned long except = 0) const;

    // True also when the program had ended before.
    bool wait_for_exit(int timeout_ms);
    // The exit status, or -1 when the program did not end normally (killed, crashed).
    int exit_code() const;
    const QByteArray &standard_output() const { return out_; }
    const QByteArray &standard_error() const { return err_; }

private:
    void read_output();
    void xdotool(const QStringList &arguments);

    QString display_;
    QTemporaryDir dir_;
    QString home_;
    QProcess process_;
    QStringList arguments_;
    XWindows windows_;
    TopLevelWindow main_window_;
    QByteArray out_;
    QByteArray err_;
};

} // namespace test_support
