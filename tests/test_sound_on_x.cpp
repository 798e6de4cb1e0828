// The real program's sounds, heard through a private sound server's null sink and measured:
// when each sound starts against the console line of its event, and how long it lasts. And the
// same program with no sound server at all.
#include "console/match_sounds.h"
#include "resources/artwork.h"
#include "resources/sounds.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_camera.h"
#include "tests/support/program_on_x.h"
#include "tests/support/screenshot.h"
#include "tests/support/sound_server.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace test_support;

namespace {

const QString match_camera_host = QStringLiteral("127.0.29.1");
const QString centre_camera_host = QStringLiteral("127.0.29.2");
const QString muted_camera_host = QStringLiteral("127.0.29.3");
const QString silent_camera_host = QStringLiteral("127.0.29.4");
const QString hand_camera_host = QStringLiteral("127.0.29.5");

// From the console line of an event to the start of its sound, either way.
constexpr double line_to_sound_limit = 0.3;
// A sound measured from the recording against its file: the level threshold cuts a little of
// the fade in and out, and the analysis works in 10 ms steps.
constexpr double length_tolerance = 0.12;
// The "no sound" mark above the view toggle, in page coordinates: a row inside its straight
// upper edge, clear of the words.
constexpr int note_row = 469;
constexpr int note_left = 1221;
constexpr int note_right = 1301;
const QColor note_colour(0xB7, 0x95, 0x01);

struct TimedLine {
    QString text;
    double at = 0; // in the recording, seconds
};

double seconds_of(const char *sound) {
    return wav_seconds(QStringLiteral(":/sound/") + QLatin1String(sound));
}

bool is_goal_line(const QString &line) {
    return line.startsWith(QLatin1String("Team")) && line.contains(QLatin1String(" wins! "));
}

// Polls the program until `done` holds, noting on the recording's clock when each console
// line appeared.
class LineClock {
public:
    LineClock(ProgramOnX &program, SinkRecording &recording)
        : program_(program), recording_(recording) {
        clock_.start();
        clock_start_ = QDateTime::currentMSecsSinceEpoch();
    }

    bool wait_until(const std::function<bool()> &done, int timeout_ms) {
        return program_.wait_until(
            [&] {
                recording_.note_time(clock_);
                const QList<QByteArray> lines = program_.standard_output().split('\n');
                // The last piece is a line still being written, or empty.
                for (int i = lines_.size(); i < lines.size() - 1; ++i) {
                    lines_.append({QString::fromUtf8(lines[i]), double(clock_.elapsed())});
                }
                return done();
            },
            timeout_ms);
    }
    // Waits for `ms` while noting lines.
    void pass(int ms) {
        const qint64 until = clock_.elapsed() + ms;
        wait_until([&] { return clock_.elapsed() >= until; }, ms + 1000);
    }
    int count(const std::function<bool(const QString &)> &which) const {
        return int(std::count_if(lines_.begin(), lines_.end(),
                                 [&](const TimedLine &line) { return which(line.text); }));
    }
    // Every line so far, placed on the recording's clock. A line is seen only at the next
    // look, which a busy test may take late; the program writes the match record's line of a
    // kick-off or a goal in the same step as its console line, so those two take the record's
    // time.
    QVector<TimedLine> lines() const {
        const QVector<qint64> kickoffs = record_ms(QStringLiteral("kickoff"));
        const QVector<qint64> goals = record_ms(QStringLiteral("goal"));
        QVector<TimedLine> placed = lines_;
        int kickoff = 0;
        int goal = 0;
        for (TimedLine &line : placed) {
            if (line.text == QLatin1String("game start") && kickoff < kickoffs.size()) {
                line.at = double(kickoffs[kickoff++]);
            } else if (is_goal_line(line.text) && goal < goals.size()) {
                line.at = double(goals[goal++]);
            }
            line.at = recording_.recording_time(qint64(line.at));
        }
        return placed;
    }
    // Where in the recording the match record's lines of `event` were written, in seconds.
    QVector<double> record_times(const QString &event) const {
        QVector<double> times;
        for (const qint64 ms : record_ms(event)) {
            times.append(recording_.recording_time(ms));
        }
        return times;
    }

private:
    // The times of the match record's lines of `event`, on the test's clock.
    QVector<qint64> record_ms(const QString &event) const {
        QVector<qint64> times;
        for (const QJsonObject &line : newest_record(program_.record_folder())) {
            if (line.value(QStringLiteral("event")).toString() == event) {
                times.append(QDateTime::fromString(line.value(QStringLiteral("time")).toString(),
                                                   Qt::ISODateWithMs)
                                 .toMSecsSinceEpoch() -
                             clock_start_);
            }
        }
        return times;
    }

    ProgramOnX &program_;
    SinkRecording &recording_;
    QElapsedTimer clock_;
    qint64 clock_start_ = 0;   // the wall clock's time at the test's clock's start, ms
    QVector<TimedLine> lines_; // `at` on the test's clock, ms
};

// The sound that starts nearest `at`.
const SoundSpan *nearest(const QVector<SoundSpan> &sounds, double at) {
    const SoundSpan *best = nullptr;
    for (const SoundSpan &sound : sounds) {
        if (!best || std::abs(sound.start - at) < std::abs(best->start - at)) {
            best = &sound;
        }
    }
    return best;
}

QString describe(const QVector<SoundSpan> &sounds, const QVector<TimedLine> &lines) {
    QString text = QStringLiteral("sounds:");
    for (const SoundSpan &sound : sounds) {
        text += QStringLiteral(" %1+%2").arg(sound.start, 0, 'f', 3).arg(sound.length, 0, 'f', 3);
    }
    text += QStringLiteral("\nlines:");
    for (const TimedLine &line : lines) {
        text += QStringLiteral("\n  %1 %2").arg(line.at, 0, 'f', 3).arg(line.text);
    }
    return text;
}

// How much of the "no sound" mark's row shows the mark's colour.
double note_share(const QImage &page) {
    int marked = 0;
    for (int x = note_left; x <= note_right; ++x) {
        const QColor pixel = page.pixelColor(x, note_row);
        marked += std::abs(pixel.red() - note_colour.red()) < 12 &&
                          std::abs(pixel.green() - note_colour.green()) < 12 &&
                          std::abs(pixel.blue() - note_colour.blue()) < 12
                      ? 1
                      : 0;
    }
    return double(marked) / (note_right - note_left + 1);
}

// The program on a private X server against the simulated camera, its sound going to a
// private server's null sink, which is recorded from before the program starts; left on the
// game page.
struct HeardProgram {
    // Empty, or what failed.
    QString start(const QString &camera_host, const QString &script) {
        if (!server.start()) {
            return server.error_text();
        }
        if (!recording.start()) {
            return recording.error_text();
        }
        if (!x.is_running()) {
            return QStringLiteral("no X server could be started");
        }
        // The script's own pace: the ball is away for 1.5 s after each goal.
        on_camera = std::make_unique<ProgramOnCamera>(
            x.display(),
            QStringList{QStringLiteral("--host"), camera_host, QStringLiteral("--script"), script,
                        QStringLiteral("--fps"), QStringLiteral("25")});
        ProgramOnX &program = on_camera->program;
        program.set_environment(QStringLiteral("PULSE_SERVER"), server.address());
        program.set_environment(QStringLiteral("PULSE_CLIENTCONFIG"), QStringLiteral("/dev/null"));
        return on_camera->open_game_page() ? QString() : QString::fromUtf8(on_camera->failure());
    }

    NullSinkServer server;
    SinkRecording recording{server};
    XvfbServer x;
    std::unique_ptr<ProgramOnCamera> on_camera;
};

} // namespace

class SoundOnXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void kick_offs_and_goals_sound_with_their_console_lines();
    void a_score_raised_by_hand_sounds_the_horn();
    void last_five_seconds_beep_and_the_end_sounds_the_long_horn();
    void muted_with_the_m_key_the_match_is_silent();
    void with_no_sound_server_a_whole_match_plays_silent();
};

void SoundOnXTest::initTestCase() {
    register_artwork();
    register_sounds();
    QVERIFY(seconds_of("goal_horn.wav") > 0.5);
    QVERIFY(seconds_of("whistle.wav") > 0.2);
}

void SoundOnXTest::kick_offs_and_goals_sound_with_their_console_lines() {
    HeardProgram heard;
    const QString failed = heard.start(match_camera_host, QStringLiteral("match"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    ProgramOnX &program = heard.on_camera->program;
    SinkRecording &recording = heard.recording;
    Operator &op = heard.on_camera->op;
    op.set_clock(1, 0);
    LineClock lines(program, recording);
    QVERIFY2(op.press_start(), op.failure());
    constexpr int goals_heard = 4;
    QVERIFY2(lines.wait_until([&] { return lines.count(is_goal_line) >= goals_heard; }, 50000),
             program.standard_output().constData());
    lines.pass(1500); // the last horn to its end
    // The page shows no "no sound" mark while the sound plays.
    const QImage page = screenshot(heard.x.display(), program.main_window().id);
    recording.stop();

    const QVector<SoundSpan> sounds = recording.sounds();
    const QVector<TimedLine> placed = lines.lines();
    const QString seen = describe(sounds, placed);
    const double whistle = seconds_of("whistle.wav");
    const double horn = seconds_of("goal_horn.wav");
    // The sound each line calls for, 0 for none.
    const auto length_for = [&](const QString &line) {
        return is_goal_line(line) ? horn : line == QLatin1String("game start") ? whistle : 0.0;
    };
    int goals_checked = 0;
    int kickoffs_checked = 0;
    for (int i = 0; i < placed.size(); ++i) {
        const double length = length_for(placed[i].text);
        if (length == 0) {
            continue;
        }
        // A brisk goal can follow its kick-off before the whistle ends: only sounds with the
        // air to themselves are measured.
        bool alone = true;
        for (int j = 0; j < placed.size(); ++j) {
            const double other = length_for(placed[j].text);
            if (j == i || other == 0) {
                continue;
            }
            const bool overlaps = j < i ? placed[i].at - placed[j].at < other + 0.1
                                        : placed[j].at - placed[i].at < length + 0.1;
            alone = alone && !overlaps;
        }
        if (!alone) {
            continue;
        }
        const bool goal = is_goal_line(placed[i].text);
        const SoundSpan *sound = nearest(sounds, placed[i].at);
        QVERIFY2(sound, qPrintable(QStringLiteral("no sound at all\n") + seen));
        const double delay = sound->start - placed[i].at;
        qInfo("%s: sound %+.3f s from its line, %.3f s long (file %.3f s)",
              qPrintable(placed[i].text), delay, sound->length, length);
        QVERIFY2(std::abs(delay) <= line_to_sound_limit,
                 qPrintable(placed[i].text + QStringLiteral(": %1 s\n").arg(delay) + seen));
        QVERIFY2(
            std::abs(sound->length - length) <= length_tolerance,
            qPrintable(placed[i].text + QStringLiteral(": %1 s long\n").arg(sound->length) + seen));
        (goal ? goals_checked : kickoffs_checked) += 1;
    }
    QVERIFY2(goals_checked >= 1 && kickoffs_checked >= 1, qPrintable(seen));
    QVERIFY2(note_share(page) < 0.1, "the page says \"no sound\" while it plays");
}

// A goal the referee missed and the operator adds with a triangle is heard like the referee's;
// a score taken down is not.
void SoundOnXTest::a_score_raised_by_hand_sounds_the_horn() {
    HeardProgram heard;
    // No ball in view: the referee counts nothing and blows no whistle, every horn is the
    // operator's.
    const QString failed = heard.start(hand_camera_host, QStringLiteral("empty"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // A match under way, its clock far from the countdown: each score change is a match
    // record line, and no other sound comes.
    ProgramOnX &program = heard.on_camera->program;
    LineClock lines(program, heard.recording);
    QVERIFY2(heard.on_camera->op.press_start(), heard.on_camera->op.failure());
    // Apart by more than the horn.
    for (const char *triangle : {"team1_up_btn", "team2_up_btn", "team1_down_btn"}) {
        lines.pass(500);
        program.click(game_page_centre(program, triangle));
        lines.pass(1500);
    }
    heard.recording.stop();

    const QVector<SoundSpan> sounds = heard.recording.sounds();
    const QVector<double> changes = lines.record_times(QStringLiteral("score"));
    QString seen = describe(sounds, lines.lines()) + QStringLiteral("\nscore lines:");
    for (const double at : changes) {
        seen += QStringLiteral(" %1").arg(at, 0, 'f', 3);
    }
    QVERIFY2(changes.size() == 3, qPrintable(seen));
    // Two horns, for the two raises; nothing for the score taken down.
    QVERIFY2(sounds.size() == 2, qPrintable(seen));
    const double horn = seconds_of("goal_horn.wav");
    for (int i = 0; i < 2; ++i) {
        const double delay = sounds[i].start - changes[i];
        qInfo("score raised by hand: sound %+.3f s from its record line, %.3f s long (file %.3f "
              "s)",
              delay, sounds[i].length, horn);
        QVERIFY2(std::abs(delay) <= line_to_sound_limit, qPrintable(seen));
        QVERIFY2(std::abs(sounds[i].length - horn) <= length_tolerance, qPrintable(seen));
    }
}

void SoundOnXTest::last_five_seconds_beep_and_the_end_sounds_the_long_horn() {
    HeardProgram heard;
    // The ball lies on the centre spot: one kick-off, then only the clock makes sounds.
    const QString failed = heard.start(centre_camera_host, QStringLiteral("centre"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    ProgramOnX &program = heard.on_camera->program;
    SinkRecording &recording = heard.recording;
    Operator &op = heard.on_camera->op;
    constexpr int match_seconds = 8;
    op.set_clock(0, match_seconds);
    LineClock lines(program, recording);
    QVERIFY2(op.press_start(), op.failure());
    lines.pass((match_seconds + 3) * 1000);
    recording.stop();

    const QVector<SoundSpan> sounds = recording.sounds();
    const QString seen = describe(sounds, lines.lines());
    // The whistle, five beeps a second apart, and the long horn a second after the last.
    QCOMPARE(lines.count([](const QString &line) { return line == QLatin1String("game start"); }),
             1);
    QVERIFY2(sounds.size() == 7, qPrintable(seen));
    QVERIFY2(std::abs(sounds[0].length - seconds_of("whistle.wav")) <= length_tolerance,
             qPrintable(seen));
    for (int beep = 1; beep <= 5; ++beep) {
        QVERIFY2(std::abs(sounds[beep].length - seconds_of("countdown_beep.wav")) <=
                     length_tolerance,
                 qPrintable(seen));
    }
    qInfo("%s", qPrintable(seen));
    // The clock's timer may fire up to 5 % early or late, on top of a busy window thread.
    for (int next = 2; next <= 6; ++next) {
        const double gap = sounds[next].start - sounds[next - 1].start;
        QVERIFY2(std::abs(gap - 1.0) <= 0.2, qPrintable(seen));
    }
    QVERIFY2(std::abs(sounds[6].length - seconds_of("final_horn.wav")) <= length_tolerance,
             qPrintable(seen));
    // The beeps begin five seconds before the end.
    QVERIFY2(std::abs(sounds[6].start - sounds[1].start - 5.0) <= 0.3, qPrintable(seen));
}

void SoundOnXTest::muted_with_the_m_key_the_match_is_silent() {
    HeardProgram heard;
    const QString failed = heard.start(muted_camera_host, QStringLiteral("match"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    ProgramOnX &program = heard.on_camera->program;
    SinkRecording &recording = heard.recording;
    Operator &op = heard.on_camera->op;
    op.set_clock(1, 0);
    // Onto the page's caption, which takes no click, so that the key reaches the page.
    program.click(game_page_centre(program, "playtime_label"));
    program.key(QStringLiteral("m"));
    LineClock lines(program, recording);
    QVERIFY2(op.press_start(), op.failure());
    QVERIFY2(lines.wait_until([&] { return lines.count(is_goal_line) >= 2; }, 50000),
             program.standard_output().constData());
    lines.pass(1500);
    recording.stop();

    const std::optional<double> loudest = recording.loudest_after(0);
    QVERIFY2(loudest, "sox could not measure the recording");
    qInfo("muted: loudest sample %.6f of full scale over %.1f s", *loudest,
          lines.lines().isEmpty() ? 0.0 : lines.lines().last().at);
    QVERIFY2(*loudest < 0.001, qPrintable(QStringLiteral("loudest %1\n").arg(*loudest) +
                                          describe(recording.sounds(), lines.lines())));
    QVERIFY(lines.count([](const QString &line) { return line == QLatin1String("game start"); }) >=
            1);
}

void SoundOnXTest::with_no_sound_server_a_whole_match_plays_silent() {
    constexpr qint64 back_end_retry_ms = 30000;
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    CameraSimulator camera({QStringLiteral("--host"), silent_camera_host,
                            QStringLiteral("--script"), QStringLiteral("match"),
                            QStringLiteral("--fps"), QStringLiteral("50")});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    // No server anywhere: a socket that does not exist, and no other to fall back on.
    QTemporaryDir nowhere;
    ProgramOnX program(x.display(), silent_camera_host);
    program.set_environment(QStringLiteral("PULSE_SERVER"),
                            QStringLiteral("unix:") + nowhere.filePath(QStringLiteral("none")));
    QElapsedTimer running;
    running.start();
    QVERIFY(program.start());
    Operator op(program);
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    // Once the sounds have had their time to get ready, the page says there are none; seen
    // before the match, while no card covers the page.
    const TopLevelWindow window = program.main_window();
    program.wait_until([&] { return clock.elapsed() > MatchSounds::ready_limit_ms + 500; },
                       MatchSounds::ready_limit_ms + 5000);
    const QImage page = screenshot(x.display(), window.id);
    QVERIFY2(note_share(page) > 0.8, "no \"no sound\" mark on the page");
    constexpr int match_seconds = 12;
    op.set_clock(0, match_seconds);
    QVERIFY2(op.press_start(), op.failure());
    clock.restart();
    const QStringList results{QStringLiteral("Team1_winner"), QStringLiteral("Team2_winner"),
                              QStringLiteral("Tie")};
    QVERIFY2(program.wait_until(
                 [&] {
                     return clock.elapsed() >= (match_seconds + 1) * 1000 &&
                            results.contains(card_on_screen(program));
                 },
                 (match_seconds + 30) * 1000),
             program.standard_error().constData());
    QVERIFY(program.standard_output().contains("game start"));
    QVERIFY(program.standard_output().contains(" wins! "));
    // With no server the back-end tries again about half a minute after the start, and
    // complains again for the engine and for every effect: kept open past that.
    program.wait_until([&] { return running.elapsed() > back_end_retry_ms + 5000; },
                       back_end_retry_ms + 10000);

    QVERIFY(program.windows().send_close_request(window.id));
    QVERIFY(program.wait_for_exit(20000));
    QCOMPARE(program.exit_code(), 0);
    QStringList about_sound;
    for (const QString &line : QString::fromUtf8(program.standard_error()).split('\n')) {
        if (line.contains(QLatin1String("sound"), Qt::CaseInsensitive) ||
            line.contains(QLatin1String("pulse"), Qt::CaseInsensitive) ||
            line.contains(QLatin1String("audio"), Qt::CaseInsensitive)) {
            about_sound.append(line);
        }
    }
    QVERIFY2(about_sound.size() == 1, qPrintable(program.standard_error()));
    QVERIFY2(about_sound.first().startsWith(QLatin1String("vexlo-cup: no sound")),
             qPrintable(about_sound.first()));
}

QTEST_MAIN(SoundOnXTest)
#include "test_sound_on_x.moc"
