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
};

// A transparent canvas of the given size, ready for antialiased painting.
QImage blank_canvas(const QSize &size);

// The families of pictures, each drawn by its own file.
QList<Picture> control_pictures(); // buttons in their states
QList<Picture> caption_pictures(); // captions, the login dialog's texts, the triangles
QList<Picture> team_pictures();    // the eight robot pictures
QList<Picture> dialog_pictures();  // the seven overlay dialog pictures
Picture help_sheet_picture();
Picture page_background_picture();

// All 43, in no particular order.
QList<Picture> all_pictures();
