#pragma once

#include <QImage>
#include <QPoint>

// The pixel loops of the page blur's live picture, written for the vectoriser.

// `picture` (32-bit, opaque) shrunk `scale` times by averaging each scale x scale block, into
// `into` (32-bit) with its top left at `at`. The picture's sides are multiples of `scale`.
void shrink_into(const QImage &picture, int scale, QImage &into, const QPoint &at);

// `small` (32-bit, premultiplied) enlarged three times by linear interpolation between pixel
// centres, as a smooth enlargement does, and added channel by channel, saturating, to `into`
// with the enlarged image's top left at `at`; what falls outside `into` is left out.
void add_enlarged_thrice(const QImage &small, const QPoint &at, QImage &into);
