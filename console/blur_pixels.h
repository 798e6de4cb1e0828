#pragma once

#include "vision/display_scaler.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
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

// `out` (32-bit, the size of `box`) = `base` within `box`, plus, channel by channel and
// saturating, `small` (32-bit, premultiplied) enlarged three times by linear interpolation
// between pixel centres, as a smooth enlargement does, with the enlarged image's top left at
// `at`. `box` and `at` in `base`'s coordinates. `wide` is working memory, kept by the caller
// from one call to the next.
void add_enlarged(const QImage &base, const QImage &small, const QPoint &at, const QRect &box,
                  QImage &out, std::vector<uint16_t> &wide);

// `image` (32-bit, premultiplied) blurred in place by an exponential fall-off, `decay` per
// pixel, forwards and backwards along each column and each row, as Qt's own blur does; beyond
// the image counts as transparent. `state` and `turned` are working memory kept by the caller.
void exponential_blur(QImage &image, float decay, std::vector<float> &state, QImage &turned);
