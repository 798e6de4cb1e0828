// The cost of one click on the ball, against the frame step it sits beside: a click is worth
// taking only if it costs about a frame. A shaded ball on the field, clicked on the ball and
// on the grass, and one frame step of the same frame with the band the click picked. Run
// pinned to one core:
//   taskset -c 0 vexlo-bench-colour-pick
#include "tests/support/field_frames.h"
#include "vision/ball_colour_pick.h"
#include "vision/frame_step.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

namespace {

const HsvBound upper{30, 255, 255};
const cv::Point ball(215, 160);

cv::Mat frame_with_ball() {
    cv::Mat frame = field_frames::field();
    const cv::Point centre = field_frames::in_frame(ball.x, ball.y);
    for (int r = 14; r > 0; --r) {
        cv::circle(frame, centre, r, field_frames::ball_bgr * (0.75 + 0.25 * (14 - r) / 14.0),
                   cv::FILLED);
    }
    return frame;
}

void click_on_the_ball(benchmark::State &state) {
    const cv::Mat frame = frame_with_ball();
    for (auto _ : state) {
        ColourPick pick = pick_ball_colour(frame, ball, upper);
        benchmark::DoNotOptimize(pick);
    }
}

void click_on_the_grass(benchmark::State &state) {
    const cv::Mat frame = frame_with_ball();
    for (auto _ : state) {
        ColourPick pick = pick_ball_colour(frame, cv::Point(60, 250), upper);
        benchmark::DoNotOptimize(pick);
    }
}

void frame_step_in_the_mask_view(benchmark::State &state) {
    // Two frames in turn: a frame the same as the last is passed over, a new one is searched.
    cv::Mat frames[2] = {frame_with_ball(), frame_with_ball()};
    frames[1].at<cv::Vec3b>(full_field_region.y, full_field_region.x) = cv::Vec3b(1, 2, 3);
    const HsvBound lower = pick_ball_colour(frames[0], ball, upper).lower;
    FrameStep step;
    int next = 0;
    for (auto _ : state) {
        FramePicture shown = step.convert_cv_qt(frames[next], lower, upper, CameraView::mask);
        next = 1 - next;
        benchmark::DoNotOptimize(shown.sighting);
    }
}

BENCHMARK(click_on_the_ball)->Unit(benchmark::kMicrosecond);
BENCHMARK(click_on_the_grass)->Unit(benchmark::kMicrosecond);
BENCHMARK(frame_step_in_the_mask_view)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // Pixmaps need a GUI application; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
