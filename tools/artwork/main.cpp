// Draws every picture of the program's collection into one folder.
// Usage: vexlo-artwork <output folder>
#include "ink.h"
#include "pictures.h"

#include <QColorSpace>
#include <QDir>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>

QImage blank_canvas(const QSize &size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QList<Picture> all_pictures() {
    QList<Picture> pictures;
    pictures << control_pictures() << caption_pictures() << team_pictures() << dialog_pictures()
             << help_sheet_picture() << page_background_picture();
    return pictures;
}

namespace {

bool save(const Picture &picture, const QDir &folder) {
    QImage image = picture.render(picture.size);
    if (image.size() != picture.size) {
        std::fprintf(stderr, "artwork: %s drawn at %dx%d\n", qPrintable(picture.name),
                     image.width(), image.height());
        return false;
    }
    // Straight alpha, 8 bits per channel, tagged sRGB.
    image = image.convertToFormat(QImage::Format_ARGB32);
    image.setColorSpace(QColorSpace::SRgb);
    const QString path = folder.filePath(picture.name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    ink::require_fonts();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "artwork: cannot create %s\n", argv[1]);
        return 1;
    }
    // All three prefixes share the one folder, so a name may occur only once.
    QSet<QString> names;
    for (const Picture &picture : all_pictures()) {
        if (names.contains(picture.name)) {
            std::fprintf(stderr, "artwork: %s listed twice\n", qPrintable(picture.name));
            return 1;
        }
        names.insert(picture.name);
        if (!save(picture, folder)) {
            return 1;
        }
    }
    std::printf("%d pictures written to %s\n", int(names.size()), qPrintable(folder.path()));
    return 0;
}
