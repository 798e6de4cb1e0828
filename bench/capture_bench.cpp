// vexlo-bench-capture: the capture worker's own path (open, read, decode, hand over by queued
// signal to the GUI thread) from a running camera simulator: frames per second, and the CPU
// time per frame of the capture thread and of every thread but the GUI thread (any decoder
// threads a library starts included).
//
//   vexlo-camera-sim --host 127.0.0.1 --fps 1000 &
//   vexlo-bench-capture "http://127.0.0.1:9527/videostream.cgi?loginuse=plork&loginpas=plork" 10
//
// It uses only what every version of the worker has, so that it can measure an older build
// of the program in the same run.

#include "camera/video_thread.h"
#include "tools/camera_sim/frame_stamp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <pthread.h>

namespace {

double cpu_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU time used so far by the capture thread, by the GUI thread and by the whole process.
struct CpuTimes {
    double capture = 0;
    double gui = 0;
    double process = 0;
};

class CpuClocks {
public:
    // Called in the capture thread as it starts.
    void note_capture_thread() {
        clockid_t clock{};
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
            capture_clock_ = clock;
            capture_known_ = true;
        }
    }

    // Called in the GUI thread.
    CpuTimes now() const {
        CpuTimes times;
        times.capture = capture_known_ ? cpu_seconds(capture_clock_) : 0;
        times.gui = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
        times.process = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
        return times;
    }

    bool capture_known() const { return capture_known_; }

private:
    std::atomic<bool> capture_known_{false};
    clockid_t capture_clock_{};
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vexlo-bench-capture STREAM_ADDRESS [SECONDS]\n");
        return 2;
    }
    const double seconds = argc == 3 ? std::atof(argv[2]) : 5.0;

    VideoThread worker;
    CpuClocks clocks;
    QObject::connect(
        &worker, &QThread::started, &worker, [&clocks] { clocks.note_capture_thread(); },
        Qt::DirectConnection);

    QElapsedTimer clock;
    CpuTimes at_first_frame;
    long long frames = 0;
    long long gaps = 0;
    // Frames whose stamp cannot be read, as when damaged on the way.
    long long unstamped = 0;
    std::optional<std::uint32_t> last_index;
    QObject::connect(&worker, &VideoThread::change_pixmap_signal, &app, [&](const Frame &frame) {
        // The clocks start with the first frame, so opening is not counted.
        if (frames == 0) {
            clock.start();
            at_first_frame = clocks.now();
        }
        const std::optional<std::uint32_t> index = camera_sim::read_frame_index(frame);
        if (!index) {
            ++unstamped;
        } else {
            if (last_index && *index != *last_index + 1) {
                ++gaps;
            }
            last_index = index;
        }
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
    const CpuTimes at_end = clocks.now();
    worker.stop();
    if (status != 0) {
        return status;
    }
    // The first frame only starts the clocks.
    const double counted = static_cast<double>(frames - 1);
    const double capture_ms = (at_end.capture - at_first_frame.capture) * 1e3 / counted;
    const double gui_ms = (at_end.gui - at_first_frame.gui) * 1e3 / counted;
    const double beside_gui_ms = (at_end.process - at_first_frame.process) * 1e3 / counted - gui_ms;
    std::printf("frames %lld in %.2f s: %.1f frames per second, %lld out of order or missing, "
                "%lld without a readable stamp\n",
                frames, elapsed_s, counted / elapsed_s, gaps, unstamped);
    if (clocks.capture_known()) {
        std::printf("CPU per frame: capture thread %.3f ms, all threads but the GUI thread %.3f "
                    "ms, GUI thread %.3f ms\n",
                    capture_ms, beside_gui_ms, gui_ms);
    }
    return 0;
}
