/*
 * Tries sizes downward one by one, measuring the text each time; the smallest is returned
 * unmeasured when nothing larger fits.
 */
#include "console/fitting_font.h"

#include <QFontMetrics>

QFont fitting_font(const QString &text, int room, int largest, int smallest,
                   const std::function<QFont(int)> &font_of, QPaintDevice *device) {
    int size = largest;
    while (size > smallest && QFontMetrics(font_of(size), device).horizontalAdvance(text) > room) {
        --size;
    }
    return font_of(size);
}
