// Draws every picture of the program's collection, in each language and at each pixel ratio,
// and writes the resource descriptions that compile them in.
// Usage: vexlo-artwork <output folder>
//   <folder>/NAME          English, the collection's own size (and every picture without words)
//   <folder>/ko/NAME       Korean
//   <folder>/2x/NAME, <folder>/2x/ko/NAME   the same at twice the size
//   <folder>/../game_rc.qrc, <folder>/../game_rc_2x.qrc
#include "ink.h"
#include "pictures.h"
#include "texts.h"

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace {

int pixel_ratio = 1;

} // namespace

void set_pixel_ratio(int ratio) {
    pixel_ratio = ratio;
}

QImage blank_canvas(const QSize &size) {
    QImage image(size * pixel_ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixel_ratio);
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

// Where one picture of one pass goes, relative to the output folder.
QString file_in_pass(const Picture &picture, int ratio, Language language) {
    QString folder = ratio == 2 ? QStringLiteral("2x/") : QString();
    if (language == Language::korean) {
        folder += QStringLiteral("ko/");
    }
    return folder + picture.name;
}

bool save(const Picture &picture, const QDir &folder, const QString &file) {
    QImage image = picture.render(picture.size);
    if (image.size() != picture.size * pixel_ratio) {
        std::fprintf(stderr, "artwork: %s drawn at %dx%d\n", qPrintable(file), image.width(),
                     image.height());
        return false;
    }
    // Straight alpha, 8 bits per channel, tagged sRGB; the file says nothing of the ratio.
    image = image.convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.setColorSpace(QColorSpace::SRgb);
    const QString path = folder.filePath(file);
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG")) {
        std::fprintf(stderr, "artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The resource description of one collection: the pictures under their prefixes, each with
// its Korean variant where it carries words. Qt picks the variant by the default locale.
QString collection_description(const QList<Picture> &pictures, int ratio) {
    const QString prefixes[] = {QStringLiteral("image"), QStringLiteral("login"),
                                QStringLiteral("dialog")};
    QString text = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n");
    for (const Language language : {Language::english, Language::korean}) {
        for (const QString &prefix : prefixes) {
            QString files;
            for (const Picture &picture : pictures) {
                if (picture.prefix != prefix || (language == Language::korean && !picture.words)) {
                    continue;
                }
                const QString file = QStringLiteral("image/") +
                                     file_in_pass(picture, ratio, language).toHtmlEscaped();
                const QString alias = QStringLiteral("image/") + picture.name.toHtmlEscaped();
                files +=
                    file == alias
                        ? QStringLiteral("    <file>%1</file>\n").arg(file)
                        : QStringLiteral("    <file alias=\"%1\">%2</file>\n").arg(alias, file);
            }
            const QString lang =
                language == Language::korean ? QStringLiteral(" lang=\"ko\"") : QString();
            text += QStringLiteral("  <qresource prefix=\"/%1\"%2>\n").arg(prefix, lang) + files +
                    QStringLiteral("  </qresource>\n");
        }
    }
    return text + QStringLiteral("</RCC>\n");
}

bool write_text(const QString &path, const QString &text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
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
    const QList<Picture> pictures = all_pictures();
    // All three prefixes share the one folder, so a name may occur only once.
    QSet<QString> names;
    for (const Picture &picture : pictures) {
        if (names.contains(picture.name)) {
            std::fprintf(stderr, "artwork: %s listed twice\n", qPrintable(picture.name));
            return 1;
        }
        names.insert(picture.name);
    }
    int written = 0;
    for (const int ratio : {1, 2}) {
        set_pixel_ratio(ratio);
        for (const Language language : {Language::english, Language::korean}) {
            texts::use(language);
            for (const Picture &picture : pictures) {
                if (language == Language::korean && !picture.words) {
                    continue;
                }
                if (!save(picture, folder, file_in_pass(picture, ratio, language))) {
                    return 1;
                }
                ++written;
            }
        }
    }
    const QDir resources(folder.absoluteFilePath(QStringLiteral("..")));
    if (!write_text(resources.filePath(QStringLiteral("game_rc.qrc")),
                    collection_description(pictures, 1)) ||
        !write_text(resources.filePath(QStringLiteral("game_rc_2x.qrc")),
                    collection_description(pictures, 2))) {
        return 1;
    }
    std::printf("%d pictures (%d names) written to %s\n", written, int(names.size()),
                qPrintable(folder.path()));
    return 0;
}
