// How old the picture the game page is handed is, against the camera's clock, over a long
// run: for a processor too slow for the camera, run it in a cgroup with a small share of a
// core, the simulated camera outside it.
//   vexlo-live-age-probe --host 127.0.14.1 --fps 30 --seconds 180
// The camera at --host must already be listening; it sends frame n of a connection n frame
// times after the request, which goes out right after play: the age counted from play is an
// upper bound, short of the moments the camera itself was late. Prints, at 10 s, 60 s and
// every 60 s after, how many frames were handed over in the last 5 s and the oldest of them,
// and the share of the camera's pictures skipped so far.

#include "camera/link_monitor.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"
#include "tests/support/program_window.h"
#include "tools/camera_sim/frame_stamp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <utility>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QString host = QStringLiteral("127.0.14.1");
    int fps = 30;
    int seconds = 180;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = QString::fromLatin1(argv[i]);
        const QString value = QString::fromLatin1(argv[i + 1]);
        if (option == QLatin1String("--host")) {
            host = value;
        } else if (option == QLatin1String("--fps")) {
            fps = value.toInt();
        } else if (option == QLatin1String("--seconds")) {
            seconds = value.toInt();
        }
    }
    ProgramWindow program(camera_at(host));
    program.window().show();
    VideoThread &worker = *program.game_page().camthread();
    // The stamp lies below the field region; decoding it too costs the capture thread a little.
    worker.set_whole_pictures(true);
    const double frame_ms = 1000.0 / fps;
    QElapsedTimer camera_clock; // from play, when the camera starts its frame 0
    QElapsedTimer run_clock;
    run_clock.start();
    std::deque<std::pair<qint64, double>> recent; // (when, age in ms)
    QObject receiver;
    QObject::connect(
        &worker, &VideoThread::change_pixmap_signal, &receiver,
        [&](const Frame &frame) {
            const std::optional<std::uint32_t> index = camera_sim::read_frame_index(frame);
            if (!index) {
                return;
            }
            const double age_ms = static_cast<double>(camera_clock.elapsed()) -
                                  static_cast<double>(*index) * frame_ms;
            recent.emplace_back(run_clock.elapsed(), age_ms);
            while (!recent.empty() && recent.front().first < run_clock.elapsed() - 5000) {
                recent.pop_front();
            }
        },
        Qt::QueuedConnection);
    camera_clock.start();
    program.camera_page().findChild<QPushButton *>(QStringLiteral("cam_start_btn"))->click();
    program.game_page().help_dialog()->hide();
    int next_report_s = 10;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, &app, [&] {
        const qint64 now_s = run_clock.elapsed() / 1000;
        if (now_s < next_report_s && now_s < seconds) {
            return;
        }
        double oldest = 0;
        for (const auto &entry : recent) {
            oldest = std::max(oldest, entry.second);
        }
        const long long received = worker.frames_received();
        std::printf("%4lld s: %zu frames handed over in the last 5 s, the oldest %.0f ms old; "
                    "%lld pictures, %.0f %% skipped\n",
                    static_cast<long long>(now_s), recent.size(), oldest, received,
                    received ? 100.0 * static_cast<double>(worker.frames_skipped()) /
                                   static_cast<double>(received)
                             : 0.0);
        std::fflush(stdout);
        next_report_s = next_report_s < 60 ? 60 : next_report_s + 60;
        if (now_s >= seconds) {
            app.quit();
        }
    });
    report.start(250);
    app.exec();
    program.window().close();
    return 0;
}
