/*
 * Builds fonts from one shared typeface, so that the two public functions differ only in the unit
 * of size and the choice of weight.
 */
#include "console/lettering.h"

#include <QString>

namespace {

QFont typeface(Weight weight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(weight == Weight::bold);
    return font;
}

} // namespace

QFont lettering(int pixels, Weight weight) {
    QFont font = typeface(weight);
    font.setPixelSize(pixels);
    return font;
}

QFont lettering_in_points(int points) {
    QFont font = typeface(Weight::bold);
    font.setPointSize(points);
    return font;
}
