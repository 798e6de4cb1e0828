// The frame step on 640 x 480 frames, with and without a ball: the plain library calls stage
// by stage, and the program's step, the same calls on reused images, whole and by stage. Run
// pinned to one core:
//   taskset -c 0 vexlo-bench-frame
#include "tests/support/field_frames.h"
#include "tests/support/reference_frame_step.h"
#include "vision/frame_step.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

namespace {

// Both ends are inclusive and share hue 30, so a pixel passes just when its hue is exactly 30 and
// its saturation and value are each 150 or more: (30, 150, 150) passes, (31, 200, 200) does not.
const HsvBound lower{30, 150, 150};
const HsvBound upper{30, 255, 255};

// The first benchmark argument picks the picture: 1 draws the ball, any other value leaves the
// bare field. The benchmarks call this ahead of their loops, so making the frame is not timed.
cv::Mat frame_for(const benchmark::State &state) {
    cv::Mat frame = field_frames::field();
    if (state.range(0) == 1) {
        field_frames::draw_ball(frame, 215, 160, 14);
    }
    return frame;
}

// Every image of the plain step, made once, as inputs to the stage measured.
struct PlainImages {
    // Each image is made from the one before it, so the order is fixed, and a change to one stage
    // alters the input of those after it.
    explicit PlainImages(const cv::Mat &frame) {
        copy = frame(full_field_region).clone();
        cv::cvtColor(copy, rgb, cv::COLOR_BGR2RGB);
        cv::GaussianBlur(rgb, blurred, cv::Size(11, 11), 0, 0);
        cv::cvtColor(blurred, hsv, cv::COLOR_RGB2HSV);
        cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                    cv::Scalar(upper[0], upper[1], upper[2]), raw_mask);
        // An empty kernel means 3 x 3, so two rounds take two pixels off each side and the
        // dilation puts them back. Away from the image's border, a 5 x 5 patch shrinks to one
        // pixel and returns whole, while a patch 4 pixels wide is gone for good.
        cv::erode(raw_mask, eroded, cv::Mat(), cv::Point(-1, -1), 2);
        cv::dilate(eroded, mask, cv::Mat(), cv::Point(-1, -1), 2);
    }
    cv::Mat copy, rgb, blurred, hsv, raw_mask, eroded, mask;
};

void plain_crop_clone(benchmark::State &state) {
    const cv::Mat frame = frame_for(state);
    for (auto _ : state) {
        // The copy dies at the end of each pass, so its allocation and release are part of the
        // time.
        cv::Mat copy = frame(full_field_region).clone();
        benchmark::DoNotOptimize(copy.data);
    }
}

void plain_bgr2rgb(benchmark::State &state) {
    const PlainImages in(frame_for(state));
    // Kept outside the loop: after the first pass the size and type already match, so OpenCV
    // writes into the same memory and no allocation is counted.
    cv::Mat out;
    for (auto _ : state) {
        cv::cvtColor(in.copy, out, cv::COLOR_BGR2RGB);
    }
}

void plain_gaussian_blur(benchmark::State &state) {
    const PlainImages in(frame_for(state));
    for (auto _ : state) {
        cv::Mat out; // a new image each frame, as in the plain step
        cv::GaussianBlur(in.rgb, out, cv::Size(11, 11), 0, 0);
    }
}

void plain_rgb2hsv(benchmark::State &state) {
    const PlainImages in(frame_for(state));
    for (auto _ : state) {
        cv::Mat out;
        cv::cvtColor(in.blurred, out, cv::COLOR_RGB2HSV);
    }
}

void plain_in_range(benchmark::State &state) {
    const PlainImages in(frame_for(state));
    for (auto _ : state) {
        cv::Mat out;
        cv::inRange(in.hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                    cv::Scalar(upper[0], upper[1], upper[2]), out);
    }
}

void plain_erode_dilate(benchmark::State &state) {
    const PlainImages in(frame_for(state));
    cv::Mat out;
    for (auto _ : state) {
        // Eroding and dilating in place overwrite the image, so each pass starts again from the
        // raw mask. This copy is part of the time.
        in.raw_mask.copyTo(out);
        cv::erode(out, out, cv::Mat(), cv::Point(-1, -1), 2);
        cv::dilate(out, out, cv::Mat(), cv::Point(-1, -1), 2);
    }
}

void plain_contours_and_circles(benchmark::State &state) {
    const PlainImages in(frame_for(state));
    cv::Mat picture;
    for (auto _ : state) {
        // A fresh picture for each pass, so that nothing done to it in one pass carries into the
        // next. The copy is timed too.
        in.rgb.copyTo(picture);
        benchmark::DoNotOptimize(reference_mark_ball(in.mask, picture));
    }
}

void plain_scaled(benchmark::State &state) {
    const PlainImages in(frame_for(state));
    // This wraps the pixels without copying them, so `in` has to outlive it. The line length is
    // given because QImage otherwise expects lines padded to 4 bytes: 630 pixels would be 1890
    // bytes here, against 1892 padded.
    const QImage wrapped(in.rgb.data, in.rgb.cols, in.rgb.rows, in.rgb.cols * 3,
                         QImage::Format_RGB888);
    for (auto _ : state) {
        QImage scaled = wrapped.scaled(640, 480, Qt::KeepAspectRatio);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

void plain_from_image(benchmark::State &state) {
    const PlainImages in(frame_for(state));
    // Scaled once ahead of the loop, which leaves the conversion to a pixmap as the work timed.
    const QImage scaled =
        QImage(in.rgb.data, in.rgb.cols, in.rgb.rows, in.rgb.cols * 3, QImage::Format_RGB888)
            .scaled(640, 480, Qt::KeepAspectRatio);
    for (auto _ : state) {
        QPixmap pixmap = QPixmap::fromImage(scaled);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}

void plain_whole(benchmark::State &state) {
    const cv::Mat frame = frame_for(state);
    for (auto _ : state) {
        ReferenceFrame out = reference_frame_step(frame, lower, upper, false);
        benchmark::DoNotOptimize(out.pixmap.cacheKey());
    }
}

void step_whole(benchmark::State &state) {
    // Two frames a pixel apart in turn: the same picture twice is a repeat, not searched again.
    const cv::Mat frame = frame_for(state);
    // A deep copy: plain assignment would share the pixels, and the change below would then show
    // in both frames.
    cv::Mat other = frame.clone();
    other.at<cv::Vec3b>(full_field_region.y, full_field_region.x)[0] ^= 1;
    const cv::Mat *frames[] = {&frame, &other};
    FrameStep step;
    const CameraView view = state.range(1) == 1 ? CameraView::mask : CameraView::colour;
    int n = 0;
    for (auto _ : state) {
        FramePicture shown = step.convert_cv_qt(*frames[n++ % 2], lower, upper, view);
        benchmark::DoNotOptimize(shown.picture.cacheKey());
    }
}

// The same frame every time, with one `FrameStep` kept across the passes: the first pass does the
// full search and the later ones measure what a repeat costs.
void step_repeated(benchmark::State &state) {
    const cv::Mat frame = frame_for(state);
    FrameStep step;
    for (auto _ : state) {
        FramePicture shown = step.convert_cv_qt(frame, lower, upper, CameraView::colour);
        benchmark::DoNotOptimize(shown.picture.cacheKey());
    }
}

void step_copy_region(benchmark::State &state) {
    const cv::Mat frame = frame_for(state);
    BallDetector detector;
    for (auto _ : state) {
        detector.copy_region(frame);
    }
}

// The blur, the conversion to HSV and the band test.
void step_threshold(benchmark::State &state) {
    const cv::Mat frame = frame_for(state);
    BallDetector detector;
    // `threshold` takes no frame; it works on the region the detector holds, so this has to come
    // first.
    detector.copy_region(frame);
    for (auto _ : state) {
        detector.threshold(lower, upper);
    }
}

void step_open_mask(benchmark::State &state) {
    const cv::Mat frame = frame_for(state);
    BallDetector detector;
    detector.copy_region(frame);
    for (auto _ : state) {
        // Each pass needs a newly thresholded mask, made with the clock stopped. Stopping and
        // restarting the clock has a cost of its own, which weighs on very short times.
        state.PauseTiming();
        detector.threshold(lower, upper);
        state.ResumeTiming();
        detector.open_mask();
    }
}

void step_mark_ball(benchmark::State &state) {
    const cv::Mat frame = frame_for(state);
    BallDetector detector;
    // The detector carries its images from call to call, so these three steps must run in this
    // order before the ball can be marked.
    detector.copy_region(frame);
    detector.threshold(lower, upper);
    detector.open_mask();
    for (auto _ : state) {
        detector.mark_ball();
    }
}

void step_to_pixmap(benchmark::State &state) {
    const cv::Mat frame = frame_for(state);
    FrameStep step;
    // Detection runs once, outside the timing, so the loop measures just the making of the pixmap
    // for the chosen view.
    const BallDetector::Detection &d = step.detector().detect(frame, lower, upper);
    const bool mask_view = state.range(1) == 1;
    for (auto _ : state) {
        QPixmap pixmap = step.display_pixmap(d, mask_view ? CameraView::mask : CameraView::colour);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}

// Gives a single argument, so a benchmark that reads `state.range(1)` must be registered with
// `both_views` instead.
void with_and_without_ball(benchmark::internal::Benchmark *b) {
    b->ArgNames({"ball"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}

// Three runs: the colour view without and with a ball, and the mask view with one.
void both_views(benchmark::internal::Benchmark *b) {
    b->ArgNames({"ball", "mask_view"})->Args({0, 0})->Args({1, 0})->Args({1, 1});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(plain_whole)->Apply(with_and_without_ball);
BENCHMARK(step_whole)->Apply(both_views);
BENCHMARK(step_repeated)->Apply(with_and_without_ball);
BENCHMARK(plain_crop_clone)->Apply(with_and_without_ball);
BENCHMARK(plain_bgr2rgb)->Apply(with_and_without_ball);
BENCHMARK(step_copy_region)->Apply(with_and_without_ball);
BENCHMARK(plain_gaussian_blur)->Apply(with_and_without_ball);
BENCHMARK(plain_rgb2hsv)->Apply(with_and_without_ball);
BENCHMARK(plain_in_range)->Apply(with_and_without_ball);
// Set this against the sum of the three plain stages registered just above it, since it does the
// work of all three in one call.
BENCHMARK(step_threshold)->Apply(with_and_without_ball);
BENCHMARK(plain_erode_dilate)->Apply(with_and_without_ball);
BENCHMARK(step_open_mask)->Apply(with_and_without_ball);
BENCHMARK(plain_contours_and_circles)->Apply(with_and_without_ball);
BENCHMARK(step_mark_ball)->Apply(with_and_without_ball);
BENCHMARK(plain_scaled)->Apply(with_and_without_ball);
BENCHMARK(plain_from_image)->Apply(with_and_without_ball);
BENCHMARK(step_to_pixmap)->Apply(both_views);

int main(int argc, char **argv) {
    // Pixmaps need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Must be set before the application object is made, as that is when Qt picks its
        // platform. A platform already named in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
