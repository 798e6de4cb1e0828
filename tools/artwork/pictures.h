#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

// One picture of the collection: where it lives, its size, and how it is drawn.
struct Picture {
    QString prefix; // "image", "login" or "dialog"
    QString name;   // the file name, exactly as the code and forms spell it
    QSize size;
    std::function<QImage(const QSize &)> render;
    // Carries words, so it is drawn once for each language.
    bool words = true;
};

// How many pixels of the file each pixel of the picture's size takes: 1 for the collection
// shown at its size, 2 for the one shown on large windows. The pictures are drawn in their
// own sizes; the canvas scales.
void set_pixel_ratio(int ratio);

// A transparent canvas of the given size, ready for antialiased painting.
QImage blank_canvas(const QSize &size);

// The families of pictures, each drawn by its own file.
QList<Picture> control_pictures(); // buttons in their states
QList<Picture> caption_pictures(); // captions, the login dialog's texts, the triangles
QList<Picture> team_pictures();    // the eight robot pictures
QList<Picture> dialog_pictures();  // the seven overlay dialog pictures
Picture help_sheet_picture();
Picture page_background_picture();

// The whole collection, in no particular order.
QList<Picture> all_pictures();
