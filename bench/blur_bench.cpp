// The live picture's share of the blur behind a dialog, per camera frame: the third-size
// picture blurred, then composed with the blurred page over the window's memory. Sizes are
// the game page's: a 1366 x 768 window, the 630 x 480 picture at (44, 44).

#include "console/blur_pixels.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

const QSize window_size(1366, 768);
const QRect picture_rect(44, 44, 630, 480);
// Room around the small picture for its blur to spread into, in small pixels, and how far
// that spread reaches on the page.
constexpr int padding = 11;
constexpr int spread = padding * blur_scale;
constexpr float decay = 0.61f;

// A camera-like small picture: opaque noise within, transparent room around it.
QImage small_picture() {
    QImage small(picture_rect.size() / blur_scale + QSize(2 * padding, 2 * padding),
                 QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    std::mt19937 noise(7);
    for (int y = padding; y < small.height() - padding; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(small.scanLine(y));
        for (int x = padding; x < small.width() - padding; ++x) {
            row[x] = 0xff000000u | (noise() & 0x00ffffffu);
        }
    }
    return small;
}

// The blurred page: opaque, with a clear hole where the picture lies, narrowed by the page's
// own spread into it.
QImage page_with_hole() {
    QImage page(window_size, QImage::Format_ARGB32_Premultiplied);
    page.fill(0xffd8c030u);
    const QRect clear = picture_rect.adjusted(spread, spread, -spread, -spread);
    for (int y = clear.top(); y <= clear.bottom(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(page.scanLine(y));
        std::fill(row + clear.left(), row + clear.right() + 1, 0u);
    }
    return page;
}

void blur_small_picture(benchmark::State &state) {
    QImage image = small_picture();
    std::vector<int16_t> blur_state;
    QImage turned;
    // The blur's cost does not depend on the values, so the picture is blurred over and over.
    for (auto _ : state) {
        exponential_blur(image, decay, blur_state, turned);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void compose_over_window(benchmark::State &state) {
    QImage small = small_picture();
    std::vector<int16_t> blur_state;
    QImage turned;
    exponential_blur(small, decay, blur_state, turned);
    const QImage page = page_with_hole();
    ClearRuns clear;
    clear.find(page, picture_rect);
    QImage window(window_size, QImage::Format_RGB32);
    window.fill(Qt::black);
    const QRect box = picture_rect.adjusted(-spread, -spread, spread, spread);
    const QPoint at = picture_rect.topLeft() - QPoint(spread, spread);
    uchar *const corner = window.scanLine(box.y()) + 4 * box.x();
    EnlargeMemory memory;
    for (auto _ : state) {
        add_enlarged_over(page, small, at, box, corner, window.bytesPerLine(), memory, &clear);
        benchmark::DoNotOptimize(corner);
    }
}

} // namespace

BENCHMARK(blur_small_picture)->Unit(benchmark::kMicrosecond);
BENCHMARK(compose_over_window)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
