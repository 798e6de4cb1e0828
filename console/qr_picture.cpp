/*
 * Encodes text as UTF-8 into a QR code and paints its dark modules as black squares on a white
 * picture.
 */
#include "console/qr_picture.h"

#include <qrencode.h>

#include <QPainter>

#include <memory>

namespace {
constexpr int quiet_modules = 4;
} // namespace

QImage qr_picture(const QString &text, int module_pixels) {
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest code that holds the text; the pointer frees the
    // code on every return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code || module_pixels < 1) {
        return {};
    }
    // A code 21 modules wide at 3 pixels each gives (21 + 8) * 3 = 87 pixels a side.
    const int side = (code->width + 2 * quiet_modules) * module_pixels;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module says dark.
            if (code->data[y * code->width + x] & 1) {
                painter.fillRect((x + quiet_modules) * module_pixels,
                                 (y + quiet_modules) * module_pixels, module_pixels, module_pixels,
                                 Qt::black);
            }
        }
    }
    return picture;
}
