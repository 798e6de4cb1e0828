// vexlo-bench-capture: frames per second through the capture worker's own path (open, read, hand
// over by queued signal to the GUI thread) from a running camera simulator.
//
//   vexlo-camera-sim --host 127.0.0.1 --fps 1000 &
//   vexlo-bench-capture "http://127.0.0.1:9527/videostream.cgi?loginuse=plork&loginpas=plork" 10

#include "camera/video_thread.h"
#include "common/match_state.h"
#include "tools/camera_sim/frame_stamp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <optional>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vexlo-bench-capture STREAM_ADDRESS [SECONDS]\n");
        return 2;
    }
    const double seconds = argc == 3 ? std::atof(argv[2]) : 5.0;

    GameFlags flags;
    VideoThread worker(flags);
    QElapsedTimer clock;
    long long frames = 0;
    long long gaps = 0;
    std::optional<std::uint32_t> last_index;
    QObject::connect(&worker, &VideoThread::change_pixmap_signal, &app, [&](const Frame &frame) {
        // The clock starts with the first frame, so opening is not counted.
        if (frames == 0) {
            clock.start();
        }
        const std::optional<std::uint32_t> index = camera_sim::read_frame_index(frame);
        if (!index || (last_index && *index != *last_index + 1)) {
            ++gaps;
        }
        last_index = index;
        ++frames;
        worker.frame_handled();
    });
    QTimer deadline;
    QObject::connect(&deadline, &QTimer::timeout, &app, [&] {
        if (frames > 1 && clock.elapsed() >= seconds * 1000) {
            app.quit();
        }
    });
    deadline.start(10);
    QTimer::singleShot(static_cast<int>(seconds * 1000) + 10000, &app, [&] {
        std::fprintf(stderr, "vexlo-bench-capture: no frames from the stream\n");
        app.exit(1);
    });

    worker.start_capture(QString::fromLocal8Bit(argv[1]));
    const int status = app.exec();
    const double elapsed_s = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    worker.stop();
    if (status != 0) {
        return status;
    }
    // The first frame only starts the clock.
    std::printf("frames %lld in %.2f s: %.1f frames per second, %lld out of order or missing\n",
                frames, elapsed_s, (frames - 1) / elapsed_s, gaps);
    return 0;
}
