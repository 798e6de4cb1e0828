#pragma once

#include <QImage>
#include <QString>

// `text` as a QR code, black on white with the code's quiet zone around it, each module
// `module_pixels` wide; a null image when the text cannot be encoded.
QImage qr_picture(const QString &text, int module_pixels);
