#include "resources/artwork.h"

#include <QApplication>
#include <QPixmapCache>
#include <QWidget>
#include <QtGlobal>

// Q_INIT_RESOURCE declares the generated registration function; it must stand outside any
// namespace or the declaration names a function that does not exist.
namespace {
bool large_in_use = false;
}

void register_artwork() {
    Q_INIT_RESOURCE(game_rc);
    // Linked in, the large collection registers itself as the program loads; it stays out
    // until a page is enlarged.
    if (!large_in_use) {
        Q_CLEANUP_RESOURCE(game_rc_2x);
    }
}

// Both collections hold the same paths, and Qt answers a path from the collection registered
// first: the large one is registered in front of the other while it is in use, and not at all
// otherwise.
void use_large_artwork(bool large) {
    if (large == large_in_use) {
        return;
    }
    large_in_use = large;
    if (large) {
        Q_CLEANUP_RESOURCE(game_rc);
        Q_INIT_RESOURCE(game_rc_2x);
        Q_INIT_RESOURCE(game_rc);
    } else {
        Q_CLEANUP_RESOURCE(game_rc_2x);
    }
}

bool large_artwork_in_use() {
    return large_in_use;
}

// A style sheet names its pictures by path, and the collection answers a path with the
// picture of the default locale and of the collection in use. Pictures already loaded stay
// cached under the same path, so the cache goes and every sheet is applied again.
void take_pictures_again() {
    QPixmapCache::clear();
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (!widget->styleSheet().isEmpty()) {
            widget->setStyleSheet(widget->styleSheet());
        }
    }
}
