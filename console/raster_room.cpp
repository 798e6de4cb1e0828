/*
 * Checks a painter's engine, image, state and clip in turn, and gives a pointer to the room's
 * first pixel only when all of them allow plain writes.
 */
#include "console/raster_room.h"

#include <QPaintEngine>
#include <QPainter>

RasterRoom raster_room(QPainter &painter, const QRect &room) {
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return {};
    }
    auto *device = static_cast<QImage *>(engine->paintDevice());
    const QImage::Format format = device->format();
    const bool plain_format = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                              format == QImage::Format_ARGB32_Premultiplied;
    const QTransform transform = painter.deviceTransform();
    // On a shared image, bits() below would first make a copy, away from the pixels the engine
    // holds.
    if (!plain_format || !device->isDetached() || device->devicePixelRatio() != 1.0 ||
        transform.type() > QTransform::TxTranslate || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.hasClipping()) {
        return {};
    }
    const QRect in_device = transform.mapRect(room);
    // An empty system clip means no limit, so only a set one must cover the room.
    const QRegion clip = engine->systemClip();
    if (!device->rect().contains(in_device) ||
        (!clip.isEmpty() && !(QRegion(in_device) - clip).isEmpty())) {
        return {};
    }
    const qsizetype bytes_per_line = device->bytesPerLine();
    // For a corner at (10, 2) and 4000 bytes a line: 2 * 4000 + 4 * 10 = 8040 bytes in.
    return RasterRoom{device->bits() + in_device.y() * bytes_per_line + 4 * in_device.x(),
                      bytes_per_line, format};
}
