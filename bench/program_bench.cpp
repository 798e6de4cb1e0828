// The whole program as an operator runs it: the real window on a private X server, the
// simulated camera at 30 frames per second behind a relay that notes when each frame enters
// the program's socket. For each case it prints processor time per frame for every thread,
// memory, frames taken and shown per second, and the time from socket to screen.
//   vexlo-bench-program [--frames N] [--case live|match|dialog] [--watchers N] [--build DIR]...
// Each --build names a build folder whose vexlo-cup is measured (its sources are found
// through its CMakeCache.txt); with none, this build's own. --watchers N, before the builds it
// applies to, turns the audience's live page on and keeps N WebSocket watchers on its feed;
// 0, as at the start, leaves it off.
#include "bench/process_usage.h"
#include "bench/stream_relay.h"
#include "bench/window_damage.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/form_geometry.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace test_support;

namespace {

using Clock = std::chrono::steady_clock;

const QString relay_host = QStringLiteral("127.0.13.1");
const QString camera_host = QStringLiteral("127.0.13.2");
const QString live_page_host = QStringLiteral("127.0.13.3");
constexpr quint16 live_page_port = 8080;
constexpr int camera_port = 9527;
constexpr int camera_fps = 30;
// Frames let through before measuring, so that start-up and the case's own clicks are over.
constexpr long long settle_frames = 60;
// A thread counts as working per frame when it wakes at least this often per frame.
constexpr double working_wake_ups = 0.5;

enum class Case { live, match, dialog };

struct CaseSpec {
    Case which;
    const char *name;
    const char *title;
    const char *script; // what the simulated camera films
};

const CaseSpec cases[] = {
    {Case::live, "live", "live page, no match", "match"},
    {Case::match, "match", "match running, dialogs coming and going", "match"},
    {Case::dialog, "dialog", "kick-off card up, picture blurred", "centre"},
};

struct ThreadFigures {
    std::string name;
    double ms_per_frame = 0;
    double wake_ups_per_frame = 0;
};

struct Latency {
    double median_ms = 0;
    double p90_ms = 0;
    std::size_t paired = 0;
};

struct CaseFigures {
    std::vector<ThreadFigures> threads; // busiest first
    int thread_count = 0;
    int working_threads = 0;
    double process_ms_per_frame = 0;
    double seconds = 0;
    long long frames = 0;
    long long redraws = 0;
    long long rss_kb = 0;
    long long peak_rss_kb = 0;
    std::optional<Latency> latency;
    QString remark; // anything that makes the figures doubtful
};

// Thrown, not exited on: on the way out to main, the simulator, the relay, the program and
// the X server each end with their owner, and no process of a failed run is left behind.
struct BenchFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &why) {
    throw BenchFailure(why.toStdString());
}

// The source folder a build folder was configured from.
QString source_of_build(const QString &build_dir) {
    const QString cache_path = build_dir + QStringLiteral("/CMakeCache.txt");
    if (!QFileInfo(cache_path).isReadable()) {
        fail(build_dir + QStringLiteral(" holds no configured build"));
    }
    const QByteArray cache = read_file(cache_path);
    const QRegularExpression home(QStringLiteral("^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = home.match(QString::fromUtf8(cache));
    if (!match.hasMatch()) {
        fail(build_dir + QStringLiteral(" holds no configured build"));
    }
    return match.captured(1).trimmed();
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Each redraw of the picture belongs to the last frame that had entered the socket before
// it, and a frame to its first redraw only; a redraw with no new frame before it is some
// other change of the page.
std::optional<Latency> socket_to_screen(const std::vector<Clock::time_point> &sent,
                                        std::size_t first, std::size_t end,
                                        const std::vector<Clock::time_point> &redraws) {
    std::vector<double> latencies;
    std::size_t last_paired = first;
    bool any_paired = false;
    for (const Clock::time_point redraw : redraws) {
        const auto after = std::upper_bound(sent.begin() + first, sent.begin() + end, redraw);
        if (after == sent.begin() + first) {
            continue;
        }
        const auto frame = static_cast<std::size_t>(after - sent.begin()) - 1;
        if (any_paired && frame <= last_paired) {
            continue;
        }
        latencies.push_back(
            std::chrono::duration<double, std::milli>(redraw - sent[frame]).count());
        last_paired = frame;
        any_paired = true;
    }
    if (latencies.empty()) {
        return std::nullopt;
    }
    return Latency{percentile(latencies, 0.5), percentile(latencies, 0.9), latencies.size()};
}

CaseFigures figures_between(long long pid, const ProcessUsage &before, const ProcessUsage &after,
                            long long frames) {
    CaseFigures figures;
    figures.frames = frames;
    figures.thread_count = static_cast<int>(after.threads.size());
    figures.rss_kb = after.rss_kb;
    figures.peak_rss_kb = after.peak_rss_kb;
    long long process_ticks = 0;
    for (const auto &[tid, now] : after.threads) {
        const auto then = before.threads.find(tid);
        // A thread born during the measurement counts from zero.
        const ThreadUsage start = then == before.threads.end() ? ThreadUsage{} : then->second;
        ThreadFigures thread;
        // The first thread is the one that runs the window.
        thread.name = tid == pid ? now.name + " (GUI)" : now.name;
        thread.ms_per_frame =
            static_cast<double>(now.cpu_ticks - start.cpu_ticks) / ticks_per_ms() / frames;
        thread.wake_ups_per_frame = static_cast<double>(now.switches - start.switches) / frames;
        process_ticks += now.cpu_ticks - start.cpu_ticks;
        figures.working_threads += thread.wake_ups_per_frame >= working_wake_ups ? 1 : 0;
        figures.threads.push_back(thread);
    }
    figures.process_ms_per_frame = static_cast<double>(process_ticks) / ticks_per_ms() / frames;
    std::sort(figures.threads.begin(), figures.threads.end(),
              [](const ThreadFigures &a, const ThreadFigures &b) {
                  return a.ms_per_frame != b.ms_per_frame
                             ? a.ms_per_frame > b.ms_per_frame
                             : a.wake_ups_per_frame > b.wake_ups_per_frame;
              });
    return figures;
}

// Private folders for the program's runtime, settings and caches.
class PrivateFolders {
public:
    PrivateFolders() {
        const QString root = dir_.path();
        for (const char *name : {"runtime", "config", "cache", "data"}) {
            QDir(root).mkdir(QString::fromLatin1(name));
        }
        QFile::setPermissions(root + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    }

private:
    QTemporaryDir dir_;
};

// Play, then the help sheet closed with Escape: the sheet's size and the place of its OK
// differ between versions of the program, Escape does not. A key pressed as the sheet is
// mapped, before it takes input, is lost, so Escape is pressed again until the sheet goes; on
// the game page it does nothing.
void open_game_page(ProgramOnX &program) {
    program.click(camera_page_centre(program, "cam_start_btn"));
    const auto sheet_shows = [&] { return program.windows().visible_top_levels().size() > 1; };
    if (!program.wait_until(sheet_shows, step_timeout_ms)) {
        fail(QStringLiteral("play did not bring up the help sheet"));
    }
    constexpr int escape_every_ms = 2000;
    for (int waited = 0; waited < step_timeout_ms; waited += escape_every_ms) {
        program.key(QStringLiteral("Escape"));
        if (program.wait_until([&] { return only_the_main_window_shows(program); },
                               escape_every_ms)) {
            return;
        }
    }
    fail(QStringLiteral("Escape did not close the help sheet"));
}

// Watchers on the live page's feed: each does the WebSocket handshake and then only lets the
// messages pile up in its socket, so the program does all the sending a phone would cost it.
std::vector<std::unique_ptr<QTcpSocket>> watch_live_page(int count) {
    std::vector<std::unique_ptr<QTcpSocket>> watchers;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(live_page_host, live_page_port);
        if (!socket->waitForConnected(step_timeout_ms)) {
            fail(QStringLiteral("the live page does not listen: ") + socket->errorString());
        }
        socket->write("GET /ws HTTP/1.1\r\nHost: board\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                      "Sec-WebSocket-Version: 13\r\n\r\n");
        if (!socket->waitForBytesWritten(step_timeout_ms) ||
            !socket->waitForReadyRead(step_timeout_ms) ||
            !socket->readAll().startsWith("HTTP/1.1 101")) {
            fail(QStringLiteral("the live page refused a watcher"));
        }
        watchers.push_back(std::move(socket));
    }
    return watchers;
}

// One case from a fresh start: simulator, relay, program, the operator's clicks, then
// `frames` frames measured.
CaseFigures run_case(const XvfbServer &x, const CaseSpec &spec, long long frames, int watchers) {
    CameraSimulator camera({QStringLiteral("--host"), camera_host, QStringLiteral("--fps"),
                            QString::number(camera_fps), QStringLiteral("--script"),
                            QString::fromLatin1(spec.script)});
    if (!camera.start()) {
        fail(camera.error_text());
    }
    StreamRelay relay(relay_host.toStdString(), camera_host.toStdString(), camera_port);
    if (!relay.start()) {
        fail(QString::fromStdString(relay.error()));
    }
    ProgramOnX program(x.display(), relay_host);
    if (watchers > 0) {
        program.set_environment(QStringLiteral("VEXLO_BOARD_LISTEN"),
                                QStringLiteral("%1:%2").arg(live_page_host).arg(live_page_port));
    }
    Operator op(program);
    if (!program.start()) {
        fail(QStringLiteral("the program's window did not appear"));
    }
    open_game_page(program);
    const auto feed = watch_live_page(watchers);
    const QRect picture =
        widget_rect_in_form(shipped_form(QStringLiteral("untitled.ui")), "video_label");
    WindowDamage damage(x.display(), program.main_window().id, picture);
    if (!damage.start()) {
        fail(QStringLiteral("the X server reports no damage"));
    }
    if (spec.which != Case::live) {
        program.click(game_page_centre(program, "start_btn"));
    }
    if (spec.which == Case::dialog && !op.wait_for_line("game start")) {
        fail(QString::fromLatin1(op.failure()));
    }
    const auto frames_reach = [&](long long count) {
        return program.wait_until([&] { return relay.frames_sent() >= count; },
                                  static_cast<int>(count * 1000 / camera_fps) + 30000);
    };
    if (!frames_reach(relay.frames_sent() + settle_frames)) {
        fail(QStringLiteral("the program does not take the camera's frames"));
    }
    const int lines_before = program.standard_output().count('\n');
    const long long first = relay.frames_sent();
    const ProcessUsage before = ProcessUsage::of(program.pid());
    const long long redraws_before = damage.redraws();
    const Clock::time_point start = Clock::now();
    if (!frames_reach(first + frames)) {
        fail(QStringLiteral("the program stopped taking the camera's frames"));
    }
    const ProcessUsage after = ProcessUsage::of(program.pid());
    CaseFigures figures = figures_between(program.pid(), before, after, frames);
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.redraws = damage.redraws() - redraws_before;
    const std::vector<Clock::time_point> sent = relay.sent_times();
    const std::vector<Clock::time_point> redraws = damage.redraw_times();
    figures.latency = socket_to_screen(sent, static_cast<std::size_t>(first),
                                       static_cast<std::size_t>(first + frames), redraws);

    // Over the live picture, or, in a build from before the cards, a window of its own.
    const bool dialog_shows = card_on_screen(program) == QLatin1String("gamestart") ||
                              program.window_sized(QSize(439, 524)).id != 0;
    const int events = program.standard_output().count('\n') - lines_before;
    QStringList remarks;
    if (spec.which == Case::dialog && !dialog_shows) {
        remarks << QStringLiteral("the dialog had gone by the end");
    }
    if (spec.which == Case::match) {
        remarks << QStringLiteral("%1 match events during the measurement").arg(events);
    } else if (events != 0) {
        remarks << QStringLiteral("%1 unexpected match events").arg(events);
    }
    figures.remark = remarks.join(QStringLiteral("; "));
    return figures;
}

void print_case(const CaseSpec &spec, const CaseFigures &f) {
    std::printf("\n  %s: %lld frames in %.1f s\n", spec.title, f.frames, f.seconds);
    std::printf("    %-18s %9s %9s %12s\n", "thread", "ms/frame", "% core", "wake-ups/f");
    int idle = 0;
    for (const ThreadFigures &t : f.threads) {
        if (t.ms_per_frame == 0 && t.wake_ups_per_frame < 0.01) {
            ++idle;
            continue;
        }
        std::printf("    %-18s %9.3f %9.2f %12.2f\n", t.name.c_str(), t.ms_per_frame,
                    t.ms_per_frame * camera_fps / 10.0, t.wake_ups_per_frame);
    }
    std::printf("    (%d more threads idle)\n", idle);
    std::printf("    whole process      %9.3f %9.2f\n", f.process_ms_per_frame,
                f.process_ms_per_frame * camera_fps / 10.0);
    std::printf("    threads woken per frame: %d of %d\n", f.working_threads, f.thread_count);
    std::printf("    RSS %.0f MB (peak %.0f MB)\n", f.rss_kb / 1024.0, f.peak_rss_kb / 1024.0);
    std::printf("    frames taken %.1f/s, picture redrawn %.1f/s\n", f.frames / f.seconds,
                f.redraws / f.seconds);
    if (f.latency) {
        std::printf("    socket to screen: median %.2f ms, 90th percentile %.2f ms (%zu frames)\n",
                    f.latency->median_ms, f.latency->p90_ms, f.latency->paired);
    } else {
        std::printf("    socket to screen: no redraw seen\n");
    }
    if (!f.remark.isEmpty()) {
        std::printf("    note: %s\n", qPrintable(f.remark));
    }
}

struct BuildFigures {
    QString build_dir;
    int watchers = 0; // on the live page's feed; 0: the page is off
    std::vector<std::pair<const CaseSpec *, CaseFigures>> cases;
};

QString watchers_note(const BuildFigures &build) {
    return build.watchers > 0
               ? QStringLiteral(", live page on with %1 watchers").arg(build.watchers)
               : QString();
}

void print_summary(const std::vector<BuildFigures> &builds) {
    std::printf("\nsummary (%% of one core at %d fps; threads woken per frame; RSS; median socket "
                "to screen)\n",
                camera_fps);
    for (const BuildFigures &build : builds) {
        std::printf("  %s%s\n", qPrintable(build.build_dir), qPrintable(watchers_note(build)));
        for (const auto &[spec, f] : build.cases) {
            std::printf(
                "    %-8s %6.2f %%  %5.2f ms/frame  %2d threads  %4.0f MB  %s\n", spec->name,
                f.process_ms_per_frame * camera_fps / 10.0, f.process_ms_per_frame,
                f.working_threads, f.rss_kb / 1024.0,
                f.latency ? qPrintable(QStringLiteral("%1 ms").arg(f.latency->median_ms, 0, 'f', 2))
                          : "-");
        }
    }
}

int measure(const QCoreApplication &app) {
    QStringList args = app.arguments().mid(1);
    long long frames = 600;
    std::vector<BuildFigures> results;
    int watchers = 0;
    std::vector<const CaseSpec *> chosen;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) {
            fail(QStringLiteral("usage: vexlo-bench-program [--frames N] "
                                "[--case live|match|dialog] [--watchers N] [--build DIR]..."));
        }
        const QString value = args.takeFirst();
        if (option == QLatin1String("--frames")) {
            frames = value.toLongLong();
            if (frames < 30) {
                fail(QStringLiteral("--frames wants 30 or more"));
            }
        } else if (option == QLatin1String("--build")) {
            results.push_back({QDir(value).absolutePath(), watchers, {}});
        } else if (option == QLatin1String("--watchers")) {
            watchers = value.toInt();
            if (watchers < 0 || watchers > 100) {
                fail(QStringLiteral("--watchers wants 0 to 100"));
            }
        } else if (option == QLatin1String("--case")) {
            const auto named = std::find_if(std::begin(cases), std::end(cases),
                                            [&](const CaseSpec &c) { return value == c.name; });
            if (named == std::end(cases)) {
                fail(QStringLiteral("no case named %1").arg(value));
            }
            chosen.push_back(named);
        } else {
            fail(QStringLiteral("unknown option %1").arg(option));
        }
    }
    if (results.empty()) {
        results.push_back({binary_dir(), watchers, {}});
    }
    if (chosen.empty()) {
        for (const CaseSpec &spec : cases) {
            chosen.push_back(&spec);
        }
    }

    const PrivateFolders folders;
    const XvfbServer x;
    if (!x.is_running()) {
        fail(QStringLiteral("no X server could be started"));
    }
    // Case by case, every build in turn: builds compared meet the same load on the machine.
    for (const CaseSpec *spec : chosen) {
        for (BuildFigures &figures : results) {
            // The support code finds the program, the simulator and the forms through these.
            const QString sources = source_of_build(figures.build_dir);
            qputenv("VEXLO_BINARY_DIR", QFile::encodeName(figures.build_dir));
            qputenv("VEXLO_SOURCE_DIR", QFile::encodeName(sources));
            figures.cases.emplace_back(spec, run_case(x, *spec, frames, figures.watchers));
            std::printf("\n%s%s (sources %s), camera at %d fps", qPrintable(figures.build_dir),
                        qPrintable(watchers_note(figures)), qPrintable(sources), camera_fps);
            print_case(*spec, figures.cases.back().second);
            std::fflush(stdout);
        }
    }
    print_summary(results);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // Widgets of its own only to draw the card it looks for on the screen, never shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return measure(app);
    } catch (const BenchFailure &failure) {
        std::fprintf(stderr, "vexlo-bench-program: %s\n", failure.what());
        return 1;
    }
}
