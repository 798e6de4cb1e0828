#include "tests/support/screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace test_support {

namespace {

// A window that went away while it was looked at gives a null image, not the end of the test.
int ignore_errors(Display *, XErrorEvent *) {
    return 0;
}

// Xlib's picture as 32-bit RGB: the server's usual 24-bit layout row by row, any other pixel
// by pixel.
QImage to_image(XImage *shot) {
    QImage image(shot->width, shot->height, QImage::Format_RGB32);
    const bool plain = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst &&
                       shot->red_mask == 0xff0000 && shot->green_mask == 0xff00 &&
                       shot->blue_mask == 0xff;
    for (int y = 0; y < shot->height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (plain) {
            std::memcpy(row, shot->data + y * shot->bytes_per_line,
                        static_cast<size_t>(shot->width) * 4);
            for (int x = 0; x < shot->width; ++x) {
                row[x] |= 0xff000000u;
            }
            continue;
        }
        for (int x = 0; x < shot->width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            const auto channel = [pixel](unsigned long mask) {
                int shift = 0;
                while (mask && !(mask & 1)) {
                    mask >>= 1;
                    ++shift;
                }
                return mask ? static_cast<int>(((pixel >> shift) & mask) * 255 / mask) : 0;
            };
            row[x] =
                qRgb(channel(shot->red_mask), channel(shot->green_mask), channel(shot->blue_mask));
        }
    }
    return image;
}

} // namespace

QImage screenshot(const QString &display, unsigned long window) {
    Display *connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection) {
        return {};
    }
    XSetErrorHandler(ignore_errors);
    QImage image;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection, window, &attributes) &&
        attributes.map_state == IsViewable) {
        // The part of the window on its screen: the server has no pixels for the rest.
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(connection, window, attributes.root, 0, 0, &x, &y, &child);
        const int left = std::max(0, -x);
        const int top = std::max(0, -y);
        const int width = std::min(attributes.width, WidthOfScreen(attributes.screen) - x) - left;
        const int height = std::min(attributes.height, HeightOfScreen(attributes.screen) - y) - top;
        if (width > 0 && height > 0) {
            if (XImage *shot =
                    XGetImage(connection, window, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
                image = to_image(shot);
                XDestroyImage(shot);
            }
        }
    }
    XCloseDisplay(connection);
    return image;
}

} // namespace test_support
