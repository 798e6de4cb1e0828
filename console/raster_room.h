#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// Where a painter's pixels can be written straight into its device instead of painted: the
// rows of `room` in a 32-bit image of the raster engine that the painter only moves, at full
// opacity, drawing over what is there, with no clip of its own, and all of `room` to be repainted
// (a widget over part of it that Qt leaves out of the repaint must not be painted over). `room` is
// in the painter's coordinates.
struct RasterRoom {
    uchar *corner = nullptr; // the room's top left pixel; null where it cannot be written
    qsizetype bytes_per_line = 0;
    QImage::Format format = QImage::Format_Invalid;
};

RasterRoom raster_room(QPainter &painter, const QRect &room);
