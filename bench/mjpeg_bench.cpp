// Decode plus frame step over a Motion-JPEG file (JPEG images one after another), as the
// GUI thread would meet the camera's frames. Prints frames per second and stage medians.
//   vexlo-bench-mjpeg FILE             measure
//   vexlo-bench-mjpeg --make FILE N    write N frames of the simulated camera's match
#include "tests/support/reference_frame_step.h"
#include "tools/camera_sim/scripted_frame.h"
#include "vision/frame_step.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wide enough for the simulated camera's ball, whose hue is 25.
const HsvBound lower{20, 150, 150};
const HsvBound upper{30, 255, 255};

// Frame i of the script becomes the i-th image, joined with no separator or index, which is the
// layout split_jpegs expects. A count of 0, also what toLongLong gives for text that is no number,
// leaves an empty file that measure turns down.
int make_file(const QString &path, long long frames) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    for (long long i = 0; i < frames; ++i) {
        out.write(
            camera_sim::encode_jpeg(camera_sim::scripted_frame(camera_sim::Script::match, i)));
    }
    std::printf("%lld frames written to %s\n", frames, qPrintable(path));
    return 0;
}

// JPEG images split at their start-of-image markers; the camera sends nothing between them.
std::vector<QByteArray> split_jpegs(const QByteArray &file) {
    static const QByteArray start_of_image("\xff\xd8\xff", 3);
    std::vector<QByteArray> images;
    // Bytes before the first marker are dropped; a file with no marker gives an empty list.
    int begin = file.indexOf(start_of_image);
    while (begin >= 0) {
        // Searching from begin + 3 steps past the marker just found, which would otherwise be
        // found again for ever. With markers at 0 and 5000, the first image is mid(0, 5000) and
        // the last mid(5000, -1), which runs to the end of the file.
        const int next = file.indexOf(start_of_image, begin + 3);
        images.push_back(file.mid(begin, next < 0 ? -1 : next - begin));
        begin = next;
    }
    return images;
}

// Microseconds per stage, one entry per frame.
class StageTimes {
public:
    void add(const std::string &stage, Clock::duration spent) {
        // The map sorts by name, so the order in which stages first appear is kept apart for
        // print.
        if (order_.end() == std::find(order_.begin(), order_.end(), stage)) {
            order_.push_back(stage);
        }
        times_[stage].push_back(std::chrono::duration<double, std::micro>(spent).count());
    }
    // Needs at least one sample, which print ensures by asking only for stages that add has
    // recorded. nth_element reorders the stored samples in place. An even count gives the upper of
    // the two middle values: of 4 samples, index 2, the third smallest.
    double median(const std::string &stage) {
        std::vector<double> &t = times_[stage];
        std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
        return t[t.size() / 2];
    }
    void print() {
        for (const std::string &stage : order_) {
            std::printf("  %-24s %8.1f us\n", stage.c_str(), median(stage));
        }
    }

private:
    std::vector<std::string> order_;
    std::map<std::string, std::vector<double>> times_;
};

template <typename Work> void timed(StageTimes &times, const std::string &stage, Work work) {
    const Clock::time_point start = Clock::now();
    work();
    // The elapsed time is worked out before add runs, so the bookkeeping is not counted in the
    // stage.
    times.add(stage, Clock::now() - start);
}

int measure(const QString &path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const std::vector<QByteArray> jpegs = split_jpegs(in.readAll());
    if (jpegs.empty()) {
        std::fprintf(stderr, "no JPEG images in %s\n", qPrintable(path));
        return 1;
    }

    // One step serves both loops; detector refers into it.
    FrameStep step;
    BallDetector &detector = step.detector();
    StageTimes times;
    int found = 0;
    const Clock::time_point start = Clock::now();
    for (const QByteArray &jpeg : jpegs) {
        cv::Mat frame;
        timed(times, "decode", [&] {
            // The Mat header wraps the JPEG bytes without copying them, hence the const_cast;
            // imdecode only reads them.
            frame = cv::imdecode(cv::Mat(1, jpeg.size(), CV_8UC1, const_cast<char *>(jpeg.data())),
                                 cv::IMREAD_COLOR);
        });
        timed(times, "frame step", [&] {
            found += step.convert_cv_qt(frame, lower, upper, CameraView::colour).sighting.found;
        });
    }
    // Taken before the second loop, so the stage-by-stage calls do not lower the frames per
    // second.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Stage by stage and the plain calls, on the same frames, after the timed run.
    for (const QByteArray &jpeg : jpegs) {
        const cv::Mat frame = cv::imdecode(
            cv::Mat(1, jpeg.size(), CV_8UC1, const_cast<char *>(jpeg.data())), cv::IMREAD_COLOR);
        // The order matters: the later calls take no frame and work on what the earlier ones left
        // in the detector.
        timed(times, "  region copy", [&] { detector.copy_region(frame); });
        timed(times, "  blur + colour band", [&] { detector.threshold(lower, upper); });
        timed(times, "  opening", [&] { detector.open_mask(); });
        timed(times, "  contour and marks", [&] { detector.mark_ball(); });
        timed(times, "  display pixmap",
              [&] { step.display_pixmap(detector.detection(), CameraView::colour); });
        timed(times, "plain calls (reference)",
              [&] { reference_frame_step(frame, lower, upper, false); });
    }

    std::printf("%zu frames, ball seen in %d: %.1f frames per second for decode + frame step\n",
                jpegs.size(), found, jpegs.size() / seconds);
    std::printf("medians per frame:\n");
    times.print();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // This must come before QGuiApplication, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Qt has removed its own options from this list, so the sizes below count the program name and
    // this tool's arguments.
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--make")) {
        return make_file(args[2], args[3].toLongLong());
    }
    if (args.size() == 2) {
        return measure(args[1]);
    }
    std::fprintf(stderr, "usage: %s FILE | --make FILE N\n", argv[0]);
    return 2;
}
