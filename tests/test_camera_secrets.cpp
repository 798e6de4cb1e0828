#include "camera/camera_settings.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/link_recorder.h"
#include "tests/support/program_on_x.h"
#include "tests/support/program_window.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

const QByteArray sentinel = QByteArrayLiteral("Sent1nel-Pw");
const QString camera_host = QStringLiteral("127.0.4.11");

// Sends everything this process writes to standard output and standard error, from Qt,
// OpenCV, FFmpeg or the program, into files until finish().
class CapturedOutput {
public:
    explicit CapturedOutput(const QString &dir) {
        flush_all();
        for (int stream : {1, 2}) {
            saved_[stream - 1] = ::dup(stream);
            const QByteArray path = (dir + QStringLiteral("/fd%1").arg(stream)).toLocal8Bit();
            files_[stream - 1] = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
            ::dup2(files_[stream - 1], stream);
        }
    }

    // Puts the streams back and returns what was written to standard output and error.
    std::array<QByteArray, 2> finish() {
        flush_all();
        std::array<QByteArray, 2> written;
        for (int stream : {1, 2}) {
            ::dup2(saved_[stream - 1], stream);
            ::close(saved_[stream - 1]);
            const int file = files_[stream - 1];
            ::lseek(file, 0, SEEK_SET);
            char buffer[4096];
            for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;) {
                written[stream - 1].append(buffer, static_cast<int>(got));
            }
            ::close(file);
        }
        return written;
    }

private:
    static void flush_all() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }

    int saved_[2] = {-1, -1};
    int files_[2] = {-1, -1};
};

} // namespace

class CameraSecretsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void password_never_reaches_the_output_data();
    void password_never_reaches_the_output();
    void password_leaves_the_environment_when_read();
    void no_child_process_inherits_the_password_data();
    void no_child_process_inherits_the_password();
};

// The libraries' own debug switches, all on: their logging stays off all the same.
const char *const debug_switches[][2] = {
    {"OPENCV_VIDEOIO_DEBUG", "1"},
    {"OPENCV_FFMPEG_DEBUG", "1"},
    {"OPENCV_FFMPEG_LOGLEVEL", "48"},
    {"OPENCV_LOG_LEVEL", "VERBOSE"},
};

void CameraSecretsTest::initTestCase() {
    for (const auto &debug_switch : debug_switches) {
        qputenv(debug_switch[0], debug_switch[1]);
    }
    qputenv("VEXLO_CAM_HOST", camera_host.toLatin1());
}

void CameraSecretsTest::cleanupTestCase() {
    for (const auto &debug_switch : debug_switches) {
        qunsetenv(debug_switch[0]);
    }
    qunsetenv("VEXLO_CAM_HOST");
    qunsetenv("VEXLO_CAM_PASS");
}

void CameraSecretsTest::password_never_reaches_the_output_data() {
    QTest::addColumn<QStringList>("camera"); // empty: nothing listening
    QTest::addColumn<int>("watch_ms");
    const QStringList same_password{"--password", QString::fromLatin1(sentinel)};
    const LinkLimits limits = quick_link_limits();
    const auto ms = [](int value) { return QString::number(value); };
    const int hold_ms = (limits.picture_lost_after_ms + limits.stall_ms) / 2;
    QTest::newRow("refused") << QStringList{} << 2000;
    QTest::newRow("wrong password") << QStringList{"--password", "other"} << 2000;
    QTest::newRow("web page") << QStringList{"--web-page"} << 2000;
    // Past the open limit, the picture-lost moment or the stall limit, so that what follows
    // is written too.
    QTest::newRow("silent") << QStringList{"--silent"} << limits.open_ms + 1000;
    QTest::newRow("stalled") << QStringList{"--stall-after", "3"} + same_password
                             << limits.stall_ms + 1000;
    QTest::newRow("held back") << QStringList{"--hold-after", "3", "--hold-for", ms(hold_ms)} +
                                      same_password
                               << hold_ms + 1500;
    QTest::newRow("closed mid-stream, again and again")
        << QStringList{"--close-after", "3"} + same_password << 2500;
    QTest::newRow("rebooted") << QStringList{"--drop-after", "10", "--away-for", "1500"} +
                                     same_password
                              << 3000;
    QTest::newRow("streaming a match") << same_password << 4000;
}

void CameraSecretsTest::password_never_reaches_the_output() {
    QFETCH(QStringList, camera);
    QFETCH(int, watch_ms);
    const LinkLimits limits = quick_link_limits();
    CameraSimulator sim(QStringList{"--host", camera_host, "--fps", "50"} + camera);
    if (!camera.isEmpty()) {
        QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    }
    QTemporaryDir dir;
    // The password comes in as an operator's script would pass it: the environment.
    qputenv("VEXLO_CAM_PASS", sentinel);
    const CameraSettings settings =
        CameraSettings::load(dir.filePath(QStringLiteral("camera.ini")));
    QCOMPARE(settings.cam_default_pass.toLatin1(), sentinel);

    std::array<QByteArray, 2> written;
    bool finished = false;
    {
        CapturedOutput output(dir.path());
        std::cout << "canary-out" << std::endl;
        std::fprintf(stderr, "canary-err\n");
        {
            ProgramWindow program(settings);
            program.game_page().camthread()->set_link_limits(limits);
            // A running match, so that the referee writes its lines as well.
            program.flags().cam_calibration_flag = MatchPhase::running;
            program.window().show();
            program.camera_page()
                .findChild<QPushButton *>(QStringLiteral("cam_start_btn"))
                ->click();
            QTest::qWait(watch_ms);
            program.window().close();
            finished = program.game_page().camthread()->isFinished();
        }
        written = output.finish();
    }
    QVERIFY(finished);
    const QByteArray &out = written[0];
    const QByteArray &err = written[1];
    // The capture did see what the process wrote.
    QVERIFY(out.contains("canary-out"));
    for (const QByteArray &stream : written) {
        QVERIFY2(!stream.contains(sentinel), stream.constData());
        QVERIFY2(!stream.contains("loginpas"), stream.constData());
    }
    // Nothing of the libraries' own: standard error holds the canary alone.
    QCOMPARE(err, QByteArray("canary-err\n"));
}

void CameraSecretsTest::password_leaves_the_environment_when_read() {
    QTemporaryDir dir;
    qputenv("VEXLO_CAM_PASS", sentinel);
    const CameraSettings settings =
        CameraSettings::load(dir.filePath(QStringLiteral("camera.ini")));
    QCOMPARE(settings.cam_default_pass.toLatin1(), sentinel);
    QVERIFY(!qEnvironmentVariableIsSet("VEXLO_CAM_PASS"));
    // Read again, the password is the file's or the default: the variable is gone for good.
    QCOMPARE(CameraSettings::load(dir.filePath(QStringLiteral("camera.ini"))).cam_default_pass,
             CameraSettings().cam_default_pass);
}

void CameraSecretsTest::no_child_process_inherits_the_password_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");
    QTest::newRow("the field's window") << QStringList() << QStringLiteral("AI Vexlo Cup");
    // It reads no camera settings, and a password exported for the field goes with it all
    // the same.
    QTest::newRow("the tournament's results window")
        << QStringList{"--results"} << QStringLiteral("AI Vexlo Cup results");
}

// Qt starts a session bus of its own through dbus-launch when none is given. A stand-in
// on PATH records the environment it was started with; the running program's own, as other
// processes read it, is looked at too.
void CameraSecretsTest::no_child_process_inherits_the_password() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);
    test_support::XvfbServer x_server;
    QVERIFY(x_server.is_running());
    QTemporaryDir tools;
    const QString recorded = tools.filePath(QStringLiteral("dbus-launch.env"));
    test_support::write_file(tools.filePath(QStringLiteral("dbus-launch")),
                             "#!/bin/sh\nenv > '" + recorded.toLocal8Bit() + "'\nexit 1\n");
    QVERIFY(QFile::setPermissions(tools.filePath(QStringLiteral("dbus-launch")),
                                  QFile::ReadOwner | QFile::ExeOwner));
    test_support::ProgramOnX program(x_server.display(), QStringLiteral("127.0.4.12"));
    QProcessEnvironment environment = program.environment();
    environment.insert(QStringLiteral("VEXLO_CAM_PASS"), QString::fromLatin1(sentinel));
    environment.insert(QStringLiteral("PATH"),
                       tools.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (arguments.contains(QStringLiteral("--results"))) {
        // Nothing listens there: the window waits for its broker.
        environment.insert(QStringLiteral("VEXLO_TOURNAMENT_BROKER"),
                           QStringLiteral("mqtt://127.0.4.14:1883"));
    }
    program.set_environment(environment);
    program.set_arguments(arguments);
    QVERIFY(program.start(20000, title));
    QVERIFY2(program.wait_until([&] { return QFile::exists(recorded); }, 10000),
             "the program started no dbus-launch, so nothing here was put to the test");
    const QByteArray child_environment = test_support::read_file(recorded);
    QVERIFY(child_environment.contains("VEXLO_CAM_HOST=127.0.4.12"));
    QVERIFY2(!child_environment.contains(sentinel), child_environment.constData());
    const QByteArray own_environment =
        test_support::read_file(QStringLiteral("/proc/%1/environ").arg(program.pid()));
    QVERIFY(own_environment.contains("VEXLO_CAM_HOST=127.0.4.12"));
    QVERIFY2(!own_environment.contains(sentinel), own_environment.constData());
}

QTEST_MAIN(CameraSecretsTest)
#include "test_camera_secrets.moc"
