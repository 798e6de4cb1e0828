#pragma once

#include <QImage>
#include <QString>

namespace test_support {

// The window as the X server `display` shows it now, read from the server; a null
// image when it cannot be taken.
QImage screenshot(const QString &display, unsigned long window);

} // namespace test_support
