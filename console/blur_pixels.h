#pragma once

#include "vision/display_scaler.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <utility>
#include <vector>

// The pixel loops of the page blur's live picture, written for the vectoriser. The picture is
// blurred at a third of its size: shrunk three times (or made that small in the first place),
// blurred, enlarged three times.
constexpr int blur_scale = DisplayScaler::small_scale;
static_assert(blur_scale == 3, "the loops are written for a third");

// `picture` (32-bit, opaque) shrunk three times by averaging each 3 x 3 block, rounded down,
// into `into` (32-bit) with its top left at `at`. The picture's sides are multiples of three.
// `sums` is working memory, kept by the caller from one call to the next.
void shrink_into(const QImage &picture, QImage &into, const QPoint &at,
                 std::vector<uint16_t> &sums);

// Per row of an image's area, its longest run of transparent black pixels, where adding the
// image adds nothing: the blurred page's hole where the picture lies, less the page's spread.
struct ClearRun {
    int from = 0, to = 0; // byte offsets into a box's row
    bool empty() const { return from >= to; }
};
struct ClearRuns {
    QRect area;
    std::vector<std::pair<int, int>> runs; // per row of the area: columns [first, second)

    void find(const QImage &image, const QRect &rows_of);
    // Row y's run within the box's bytes from `first` to `last`; empty outside the area.
    ClearRun run_at(int y, const QRect &box, int first, int last) const;
};

// Working memory of the enlargement, kept by the caller from one call to the next.
struct EnlargeMemory {
    std::vector<uint16_t> wide;
    std::vector<uint32_t> row;
};

// `out` (32-bit, the size of `box`) = `base` within `box`, plus, channel by channel and
// saturating, `small` (32-bit, premultiplied) enlarged three times by linear interpolation
// between pixel centres, as a smooth enlargement does, with the enlarged image's top left at
// `at`. `box` and `at` in `base`'s coordinates. Where `clear` (if given, found in `base`) says
// the base is transparent black, the base is not read.
void add_enlarged(const QImage &base, const QImage &small, const QPoint &at, const QRect &box,
                  QImage &out, EnlargeMemory &memory, const ClearRuns *clear = nullptr);

// The same composed row by row and drawn over `target`'s rows, the box's top row at `target`,
// as Qt draws a premultiplied image over another (draw_over).
void add_enlarged_over(const QImage &base, const QImage &small, const QPoint &at, const QRect &box,
                       uchar *target, qsizetype bytes_per_line, EnlargeMemory &memory,
                       const ClearRuns *clear = nullptr);

// `count` premultiplied pixels drawn over `target` as Qt's raster engine draws them: straight
// where a pixel is opaque, else blended with what lies there, rounded as Qt rounds.
void draw_over(const uint32_t *source, uint32_t *target, int count);

// `image` (32-bit, premultiplied) blurred in place by an exponential fall-off, `decay` per
// pixel, forwards and backwards along each column and each row, as Qt's own blur does; beyond
// the image counts as transparent. Each pass mixes in sixteen-bit fixed point: the fall-off
// as blur_decay() gives it, each value so far in 1/128 of a level, rounded to a level after
// every pass. `state` and `turned` are working memory kept by the caller.
void exponential_blur(QImage &image, float decay, std::vector<int16_t> &state, QImage &turned);

// `decay` (0 to 1) in 1/32768, as the blur mixes with it.
int16_t blur_decay(float decay);
