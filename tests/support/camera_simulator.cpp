/*
 * Runs a camera program as a child process tied to the life of one object. start() launches it and
 * blocks until the ready line shows up on its standard output; stop(), which the destructor also
 * calls, ends it and judges its exit status. The host, port and address getters read the
 * constructor's arguments, not the process, so they answer before start() as well.
 */
#include "tests/support/camera_simulator.h"

#include "camera/stream_address.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>

CameraSimulator::CameraSimulator(QStringList arguments, QString program)
    : arguments_(std::move(arguments)), program_(std::move(program)) {
    // The simulator's complaints are kept for error_text(); its standard output only
    // carries the ready line.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
}

CameraSimulator::~CameraSimulator() {
    stop();
}

QString CameraSimulator::program_path() {
    return test_support::binary_dir() + QStringLiteral("/vexlo-camera-sim");
}

QString CameraSimulator::hostile_program_path() {
    return test_support::binary_dir() + QStringLiteral("/vexlo-hostile-camera");
}

// The limit applies twice, first to the launch and then afresh to the ready line, so a failing
// start can take longer than timeout_ms.
bool CameraSimulator::start(int timeout_ms) {
    process_.start(program_, arguments_);
    if (!process_.waitForStarted(timeout_ms)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(program_, process_.errorString());
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Output is gathered across reads because the ready line may arrive in pieces.
    QByteArray out;
    while (!out.contains("ready\n")) {
        const int left = timeout_ms - static_cast<int>(clock.elapsed());
        if (left <= 0 || process_.state() != QProcess::Running) {
            // Gives an exiting process up to a second to finish, so that its last complaints are
            // in the message.
            process_.waitForFinished(1000);
            error_ = QStringLiteral("simulator %1 not ready: %2")
                         .arg(arguments_.join(QLatin1Char(' ')),
                              QString::fromLocal8Bit(process_.readAllStandardError()));
            stop();
            return false;
        }
        process_.waitForReadyRead(left);
        out += process_.readAllStandardOutput();
    }
    return true;
}

bool CameraSimulator::stop(int timeout_ms) {
    // A process that has already ended is not signalled again; its recorded exit status alone
    // decides the answer.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(timeout_ms)) {
            process_.kill();
            process_.waitForFinished(timeout_ms);
            return false;
        }
    }
    return exit_code() == 0;
}

int CameraSimulator::exit_code() const {
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QString CameraSimulator::option_value(const QString &name, const QString &fallback) const {
    const int at = arguments_.indexOf(name);
    // A name that stands last has no value and gives the fallback: with three arguments and the
    // name at index 2, 2 + 1 < 3 fails.
    return at >= 0 && at + 1 < arguments_.size() ? arguments_.at(at + 1) : fallback;
}

QString CameraSimulator::host() const {
    return option_value(QStringLiteral("--host"), QStringLiteral("127.0.0.1"));
}

int CameraSimulator::port() const {
    return option_value(QStringLiteral("--port"), QStringLiteral("9527")).toInt();
}

QString CameraSimulator::stream_address(const QString &user, const QString &password) const {
    return build_stream_address(host(), user, password);
}
