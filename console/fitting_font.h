#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QPaintDevice;

// The largest of `font_of(size)`, for a size from `largest` down to `smallest`, in which
// `text` fits `room` pixels across as `device` draws it; the smallest when none of them does.
// Measured on the device: a font's own metrics assume the screen's resolution, which a scaled
// or off-screen page need not have.
QFont fitting_font(const QString &text, int room, int largest, int smallest,
                   const std::function<QFont(int)> &font_of, QPaintDevice *device);
