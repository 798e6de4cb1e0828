/*
 * Runs a private PulseAudio server, records what is played into its null sink and measures the
 * recording; it also reads the length of WAV files. The server has to be answering before a
 * recording on it is started, because the recording's tools connect through the server's client
 * environment. The recorder fills a raw file in the background, which sounds() and loudest_after()
 * analyse, while note_time() uses its growing size to tie places in it to a test's clock.
 */
#include "tests/support/sound_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace test_support {

namespace {

constexpr int poll_ms = 50;
// 480 samples at this rate, which is also the finest step in which sounds() places the edges of a
// sound.
constexpr int window_samples = SinkRecording::rate / 100; // 10 ms
// About -34 dB of full scale: far above the silence of a null sink, far below any cue.
constexpr double quiet_rms = 0.02 * 32768;

// Checks before sleeping, so a condition that already holds succeeds even with a timeout of 0. The
// deadline is looked at only between calls of `done`, so a slow call can overrun it.
bool wait_for(const std::function<bool()> &done, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(poll_ms);
    }
    return true;
}

// Asks the process to quit and kills it if it is still there after 3 s, so a call can block for
// about 6 s. A process that is not running is left alone, which lets a destructor follow an
// explicit stop().
void end(QProcess &process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

NullSinkServer::NullSinkServer() = default;

// The body runs before the members are destroyed, so the server is ended before dir_ removes the
// folder with its socket and state.
NullSinkServer::~NullSinkServer() {
    end(process_);
}

// The file name must match the socket that start() hands to the native protocol module.
QString NullSinkServer::address() const {
    return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native"));
}

QProcessEnvironment NullSinkServer::client_environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), address());
    // The cookie and client settings of the test's own folder, not the user's.
    environment.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("PULSE_CLIENTCONFIG"), QStringLiteral("/dev/null"));
    return environment;
}

bool NullSinkServer::start(int timeout_ms) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // These folders have to exist before the launch because the environment below points into
    // them. A runtime directory is meant to be open to its owner alone, hence the permissions.
    for (const char *folder : {"home", "runtime", "state"}) {
        QDir(dir_.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(dir_.filePath(QString::fromLatin1(folder)),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these three the server inherits no link to the user's own sound server, X display or
    // session bus.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"),
                       dir_.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), dir_.filePath(QStringLiteral("state")));
    process_.setProcessEnvironment(environment);
    // Merged so that the server's complaints, on either channel, end up in error_ when it does not
    // answer.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // No configuration file: the null sink, at the recording's format, and one socket.
    process_.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
         QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=%1 rate=%2 channels=1 channel_map=mono")
             .arg(QString::fromLatin1(sink))
             .arg(SinkRecording::rate),
         QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") +
             dir_.filePath(QStringLiteral("native"))});
    // The timeout applies to the launch and again to the wait for an answer, so start() can take
    // about twice as long.
    if (!process_.waitForStarted(timeout_ms)) {
        error_ = QStringLiteral("pulseaudio did not start: ") + process_.errorString();
        return false;
    }
    const bool answers = wait_for(
        [this] {
            // A server that has exited will not answer any more; returning true ends the wait
            // early, and the state is checked again afterwards to tell this from success.
            if (process_.state() != QProcess::Running) {
                return true;
            }
            QProcess info;
            info.setProcessEnvironment(client_environment());
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            // A pactl still running after 2 s counts as no answer, and QProcess kills it when
            // `info` goes out of scope.
            return info.waitForFinished(2000) && info.exitStatus() == QProcess::NormalExit &&
                   info.exitCode() == 0;
        },
        timeout_ms);
    if (!answers || process_.state() != QProcess::Running) {
        error_ = QStringLiteral("pulseaudio does not answer: ") +
                 QString::fromLocal8Bit(process_.readAll());
        return false;
    }
    return true;
}

// Only the environment is copied, so the server object must outlive the recording: its destructor
// ends the server and removes the socket.
SinkRecording::SinkRecording(const NullSinkServer &server)
    : environment_(server.client_environment()) {}

SinkRecording::~SinkRecording() {
    stop();
}

// Succeeds once the file holds more than 48000 bytes, which is half a second at 2 bytes a sample.
// Playback and recording share one format, the one the size arithmetic and sox rely on.
bool SinkRecording::start(int timeout_ms) {
    const QStringList format{QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                             QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--channels=1"),
                             QStringLiteral("--latency-msec=10")};
    const QString sink = QString::fromLatin1(NullSinkServer::sink);
    silence_.setProcessEnvironment(environment_);
    // /dev/zero never ends, so the silent stream lasts until stop().
    silence_.setStandardInputFile(QStringLiteral("/dev/zero"));
    silence_.start(QStringLiteral("pacat"),
                   format + QStringList{QStringLiteral("--playback"), QStringLiteral("-d"), sink});
    recorder_.setProcessEnvironment(environment_);
    recorder_.setStandardOutputFile(file());
    recorder_.start(QStringLiteral("parec"),
                    format + QStringList{QStringLiteral("-d"), sink + QStringLiteral(".monitor")});
    if (!silence_.waitForStarted(timeout_ms) || !recorder_.waitForStarted(timeout_ms)) {
        error_ = QStringLiteral("pacat or parec did not start");
        return false;
    }
    // Samples flow once both streams are connected.
    if (!wait_for([this] { return QFileInfo(file()).size() > rate; }, timeout_ms)) {
        error_ = QStringLiteral("nothing recorded: ") +
                 QString::fromLocal8Bit(recorder_.readAllStandardError() +
                                        silence_.readAllStandardError());
        return false;
    }
    return true;
}

// The recorder goes first, so that the silence keeps the sink running for as long as anything is
// recorded.
void SinkRecording::stop() {
    end(recorder_);
    end(silence_);
}

// With the clock at 2500 ms and 192000 bytes in the file, 96000 samples or 2000 ms are recorded,
// so the first was made by 500 ms. Samples still on their way to the file make this estimate too
// late, which is why the smallest is kept: a later 480 replaces 500, a 520 does not.
void SinkRecording::note_time(const QElapsedTimer &clock) {
    const qint64 now_ms = clock.elapsed();
    const double recorded_ms = QFileInfo(file()).size() / 2.0 / rate * 1000.0;
    // Every sample in the file was made by now: the first one no later than this.
    const double latest_start = now_ms - recorded_ms;
    start_ms_ = start_ms_ ? std::min(*start_ms_, latest_start) : latest_start;
}

// With a start at 500 ms, the moment 1700 ms lies at 1.2 s. Moments before the start come out
// negative, and without any note_time() the start counts as 0.
double SinkRecording::recording_time(qint64 ms) const {
    return (ms - start_ms_.value_or(0)) / 1000.0;
}

// Takes the root mean square of each 10 ms window and joins the loud ones into spans. An
// unreadable file gives no spans, and an incomplete window at the end is ignored.
QVector<SoundSpan> SinkRecording::sounds(double bridge) const {
    QFile raw(file());
    QVector<SoundSpan> spans;
    if (!raw.open(QIODevice::ReadOnly)) {
        return spans;
    }
    const QByteArray bytes = raw.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    for (qsizetype first = 0; first + window_samples <= count; first += window_samples) {
        double sum = 0;
        for (qsizetype i = first; i < first + window_samples; ++i) {
            const double value = qFromLittleEndian(samples[i]);
            sum += value * value;
        }
        if (std::sqrt(sum / window_samples) < quiet_rms) {
            continue;
        }
        const double start = double(first) / rate;
        const double end = double(first + window_samples) / rate;
        // The gap runs from the end of the last span: loud windows at 0.10 and 0.15 s leave 0.04 s
        // between them, so the default bridge makes them one span of 0.06 s.
        if (!spans.isEmpty() && start - (spans.last().start + spans.last().length) <= bridge) {
            spans.last().length = end - spans.last().start;
        } else {
            spans.append({start, end - start});
        }
    }
    return spans;
}

std::optional<double> SinkRecording::loudest_after(double from) const {
    QProcess sox;
    // The file has no header, so sox is told the sample format, which must stay that of start(). A
    // negative `from`, as recording_time() can return, is raised to 0.
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
               QString::number(rate), QStringLiteral("-e"), QStringLiteral("signed"),
               QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
               QStringLiteral("1"), file(), QStringLiteral("-n"), QStringLiteral("trim"),
               QString::number(std::max(from, 0.0), 'f', 3), QStringLiteral("stat")});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0) {
        return std::nullopt;
    }
    // sox writes its measures to standard error.
    static const QRegularExpression maximum(QStringLiteral(R"(Maximum amplitude:\s+(-?[0-9.]+))"));
    const auto match = maximum.match(QString::fromLocal8Bit(sox.readAllStandardError()));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toDouble();
}

// Walks the RIFF chunks until it meets the data. At 96000 bytes a second, a data chunk of 144000
// bytes gives 1.5 s.
double wav_seconds(const QString &path) {
    QFile wav(path);
    if (!wav.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray bytes = wav.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return 0;
    }
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    int bytes_per_second = 0;
    for (int at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(at + 4);
        // Counted from the chunk's start, the format code is at 8, the bytes per second at 16 and
        // the bits per sample at 22, so 24 bytes must be present.
        if (id == "fmt " && size >= 16 && at + 24 <= bytes.size()) {
            if (u16(at + 8) != 1 || u16(at + 22) != 16) {
                return 0; // not 16-bit PCM
            }
            bytes_per_second = int(u32(at + 16));
        } else if (id == "data") {
            // The length comes from the size in the chunk's header; data without a format chunk
            // before it gives 0.
            return bytes_per_second > 0 ? double(size) / bytes_per_second : 0;
        }
        // Chunks are padded to an even length: one of 7 bytes moves on by 8 + 7 + 1 = 16.
        at += 8 + int(size) + int(size % 2);
    }
    return 0;
}

} // namespace test_support
