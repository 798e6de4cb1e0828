#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <optional>

namespace test_support {

// A private sound server for one test: PulseAudio with a single null sink and nothing else,
// its socket, cookie and state in a temporary folder of its own, so that the test never
// reaches another server on this machine. Stopped by the destructor.
class NullSinkServer {
public:
    static constexpr const char *sink = "vexlo_test_sink";

    NullSinkServer();
    ~NullSinkServer();
    NullSinkServer(const NullSinkServer &) = delete;
    NullSinkServer &operator=(const NullSinkServer &) = delete;

    // Starts the server and waits until it answers. False, with the reason in error_text().
    bool start(int timeout_ms = 10000);
    // The value of PULSE_SERVER for a client of this server.
    QString address() const;
    QString error_text() const { return error_; }
    // The environment of a PulseAudio tool that talks to this server.
    QProcessEnvironment client_environment() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString error_;
};

// A stretch of sound in a recording, in seconds from the recording's first sample.
struct SoundSpan {
    double start = 0;
    double length = 0;
};

// Records everything played into the server's sink, as 16-bit mono samples in a file. A
// stream of silence is played into the sink beside it, so that the sink runs without a pause
// and a sample's place in the file is its time. note_time() relates that time to the test's own
// clock.
class SinkRecording {
public:
    static constexpr int rate = 48000;

    explicit SinkRecording(const NullSinkServer &server);
    ~SinkRecording();
    SinkRecording(const SinkRecording &) = delete;
    SinkRecording &operator=(const SinkRecording &) = delete;

    bool start(int timeout_ms = 10000);
    // Ends the recording; the file stays for reading.
    void stop();
    QString file() const { return dir_.filePath(QStringLiteral("sink.raw")); }
    QString error_text() const { return error_; }

    // Called as often as the test can: each call bounds when the recording began, as seen
    // on `clock`.
    void note_time(const QElapsedTimer &clock);
    // The place in the recording, in seconds, of a moment `ms` on the test's clock.
    double recording_time(qint64 ms) const;

    // The stretches where the sound stays above a quiet level, gaps shorter than `bridge`
    // seconds closed.
    QVector<SoundSpan> sounds(double bridge = 0.05) const;
    // sox's measure of the loudest sample between `from` and the end, as a fraction of full
    // scale; nothing when sox could not measure it.
    std::optional<double> loudest_after(double from) const;

private:
    QProcessEnvironment environment_;
    QTemporaryDir dir_;
    QProcess recorder_;
    QProcess silence_;
    QString error_;
    std::optional<double> start_ms_; // the latest the first sample can have been made
};

// The length in seconds of a 16-bit PCM WAV file, mono or not; 0 when it is no such file.
double wav_seconds(const QString &path);

} // namespace test_support
