#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated camera (vexlo-camera-sim) run as a process of its own for one test:
//
//   CameraSimulator sim({"--host", "127.0.4.1", "--script", "match", "--fps", "50"});
//   QVERIFY2(sim.start(), qPrintable(sim.error_text()));
//   ... stream from sim.stream_address() ...
//   sim.stop(); // also done by the destructor
//
// Give every test its own loopback address so that tests can run side by side.
//
// `program` may name another camera program that takes the same --host option and prints
// the same ready line, such as the hostile camera.
class CameraSimulator {
public:
    explicit CameraSimulator(QStringList arguments = {}, QString program = program_path());
    ~CameraSimulator();
    CameraSimulator(const CameraSimulator &) = delete;
    CameraSimulator &operator=(const CameraSimulator &) = delete;

    static QString program_path();
    // The camera that misbehaves in the one way its --fault option names.
    static QString hostile_program_path();

    // Starts the process and waits until it listens (its "ready" line). False, with the
    // reason and the simulator's own error output in error_text(), when it does not.
    bool start(int timeout_ms = 10000);
    // Ends it with SIGTERM and waits; kills it if it does not end. True when it ended
    // cleanly with status 0.
    bool stop(int timeout_ms = 5000);

    // For tests that signal the process themselves.
    qint64 pid() const { return process_.processId(); }
    bool wait_for_exit(int timeout_ms) { return process_.waitForFinished(timeout_ms); }
    // The exit status, or -1 when the process did not end normally.
    int exit_code() const;

    QString error_text() const { return error_; }
    QString host() const;
    int port() const;
    // The stream address for the given credentials, built by the program's own rule (which
    // always names port 9527).
    QString stream_address(const QString &user = QStringLiteral("plork"),
                           const QString &password = QStringLiteral("plork")) const;

private:
    QString option_value(const QString &name, const QString &fallback) const;

    QStringList arguments_;
    QString program_;
    QProcess process_;
    QString error_;
};
