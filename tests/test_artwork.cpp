/*
 * Checks the picture collection compiled into the program, with the table of entries as the
 * reference for paths, sizes, backgrounds and lettering. The table feeds the per-picture tests row
 * by row and is also compared with the files the resource system really holds. Pixel helpers then
 * serve the finer checks: language variants, the double-size set, mirrored robots, and dialog
 * buttons that must stand on blank paper. The registered collection, the default locale and the
 * large-artwork switch are shared by the whole process, so a test that changes one puts it back
 * before its next check can end the function early.
 */
#include "common/form_file.h"
#include "console/window_class.h"
#include "resources/artwork.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <cmath>

using namespace test_support;

namespace {

// What stands behind a picture's drawing.
enum class Ground {
    transparent, // button faces, captions, triangles: only the shape is drawn
    opaque,      // dialog pictures and the help sheet
    page,        // the page background: opaque above row 510, see-through below
};

// One picture as it must be in the small collection; the large one is expected to have exactly
// twice this width and height.
struct Entry {
    const char *path;
    int width;
    int height;
    Ground ground;
    bool words; // drawn in each language
};

// The whole collection: every path the code and forms may name, with its drawn size.
const Entry collection[] = {
    {":/image/image/background.png", 1366, 768, Ground::page, true},
    {":/image/image/Start_button.png", 331, 130, Ground::transparent, true},
    {":/image/image/Stop_button.png", 331, 130, Ground::transparent, true},
    {":/image/image/Reset_button.png", 194, 90, Ground::transparent, true},
    {":/image/image/hover_Reset_button.png", 194, 90, Ground::transparent, true},
    {":/image/image/Reset_confirm.png", 194, 90, Ground::transparent, true},
    {":/image/image/Undo_button.png", 194, 68, Ground::transparent, true},
    {":/image/image/hover_Undo_button.png", 194, 68, Ground::transparent, true},
    {":/image/image/Help_button.png", 80, 80, Ground::transparent, false},
    {":/image/image/Help_button_click.png", 80, 80, Ground::transparent, false},
    {":/image/image/Sound_on.png", 80, 80, Ground::transparent, false},
    {":/image/image/Sound_off.png", 80, 80, Ground::transparent, false},
    {":/image/image/camera_change.png", 166, 141, Ground::transparent, false},
    {":/image/image/Change_camera_button.png", 166, 141, Ground::transparent, false},
    {":/image/image/ON-OFF.png", 86, 26, Ground::transparent, true},
    {":/image/image/HUE.png", 48, 26, Ground::transparent, true},
    {":/image/image/SATURATION.png", 134, 25, Ground::transparent, true},
    {":/image/image/BRIGHTNESS.png", 142, 26, Ground::transparent, true},
    {":/image/image/PLAYTIME.png", 156, 126, Ground::transparent, true},
    {":/image/image/TEAM 1.png", 228, 64, Ground::transparent, true},
    {":/image/image/TEAM 2.png", 228, 64, Ground::transparent, true},
    {":/image/image/Pointer_Tri.png", 44, 31, Ground::transparent, false},
    {":/image/image/timer_Tri.png", 37, 26, Ground::transparent, false},
    {":/image/image/Orange_tovi_L.png", 270, 213, Ground::transparent, false},
    {":/image/image/White_tovi_L.png", 270, 213, Ground::transparent, false},
    {":/image/image/Blue_tovi_L.png", 270, 213, Ground::transparent, false},
    {":/image/image/Green_tovi_L.png", 270, 213, Ground::transparent, false},
    {":/image/image/Blue_tovi_R.png", 270, 213, Ground::transparent, false},
    {":/image/image/Green_tovi_R.png", 270, 213, Ground::transparent, false},
    {":/image/image/Orange_tovi_R.png", 269, 213, Ground::transparent, false},
    {":/image/image/White_tovi_R.png", 269, 213, Ground::transparent, false},
    {":/login/image/play_button.png", 404, 404, Ground::transparent, true},
    {":/login/image/타원 3.png", 404, 404, Ground::transparent, false},
    {":/login/image/login_button.png", 85, 85, Ground::transparent, false},
    {":/login/image/LOGIN FOR CAMERA CONNECTION.png", 434, 30, Ground::transparent, true},
    {":/login/image/language.png", 196, 56, Ground::transparent, true},
    {":/login/image/ADDRESS.png", 149, 30, Ground::transparent, true},
    {":/login/image/ID.png", 149, 30, Ground::transparent, true},
    {":/login/image/PASSWORD.png", 149, 30, Ground::transparent, true},
    {":/login/image/Info Icon.png", 502, 95, Ground::transparent, true},
    {":/login/image/login.png", 237, 65, Ground::transparent, true},
    {":/dialog/image/ball center.png", 616, 733, Ground::opaque, true},
    {":/dialog/image/team1_win.png", 616, 733, Ground::opaque, true},
    {":/dialog/image/team2_win.png", 616, 733, Ground::opaque, true},
    {":/dialog/image/gamestart.png", 615, 733, Ground::opaque, true},
    {":/dialog/image/Team1_winner.png", 615, 733, Ground::opaque, true},
    {":/dialog/image/Team2_winner.png", 615, 733, Ground::opaque, true},
    {":/dialog/image/Tie.png", 615, 733, Ground::opaque, true},
    {":/dialog/image/YES.png", 146, 56, Ground::transparent, true},
    {":/dialog/image/K_안내문.png", 949, 718, Ground::opaque, true},
};

// Some paths hold Korean letters, so the bytes are decoded as UTF-8; a Latin-1 conversion would
// produce names that no resource has.
QString path_of(const Entry &entry) {
    return QString::fromUtf8(entry.path);
}

// Ends the whole run if the picture cannot be read, so callers use the result without a null
// check. The common ARGB32 format lets images be compared whatever format their files decode to.
QImage load(const QString &path) {
    QImage image(path);
    if (image.isNull()) {
        qFatal("%s does not load", qPrintable(path));
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Both row numbers are included: 0 and 509 check 510 rows. One pixel with any see-through in it is
// enough to fail.
bool rows_opaque(const QImage &image, int first, int last) {
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255) {
                return false;
            }
        }
    }
    return true;
}

// Counts fully opaque pixels only, so the soft, half-transparent edge of a shape adds nothing. The
// area must lie inside the image.
int opaque_pixels(const QImage &image, const QRect &area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        }
    }
    return count;
}

// The first pixel in `area` that is not opaque white, or a null point when all are.
QPoint first_not_white(const QImage &image, const QRect &area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != qRgba(255, 255, 255, 255)) {
                return QPoint(x, y);
            }
        }
    }
    // The default QPoint is (0, 0), a real pixel, so "nothing found" is given as -1. Callers test
    // x: below zero means the area is all white.
    return QPoint(-1, -1);
}

// A widget rectangle in a dialog of `shown` size, mapped onto the picture stretched over it,
// rounded outwards so no pixel the widget covers is missed.
QRect under_widget(const QRect &widget, const QSize &shown, const QSize &picture) {
    // With a picture 615 wide in a dialog 410 wide the scale is 1.5. A widget at x 101, 51 wide,
    // then covers picture columns 151 (151.5 rounded down) to 227 (152 * 1.5 = 228, less one).
    const double sx = double(picture.width()) / shown.width();
    const double sy = double(picture.height()) / shown.height();
    const int left = int(std::floor(widget.left() * sx));
    const int top = int(std::floor(widget.top() * sy));
    // The far edge is taken from left plus width, since QRect's right() is already one less; the
    // final -1 turns that edge back into the last column covered.
    const int right = int(std::ceil((widget.left() + widget.width()) * sx)) - 1;
    const int bottom = int(std::ceil((widget.top() + widget.height()) * sy)) - 1;
    // Rounding outwards can step past the picture's border, and reading a pixel there would be
    // invalid, so the result is cut to the picture.
    return QRect(QPoint(left, top), QPoint(right, bottom))
        .intersected(QRect(QPoint(0, 0), picture));
}

// Renders a label off screen without showing it. The fixed size makes grabs with different style
// sheets comparable pixel by pixel.
QImage grab_label(const QString &style_sheet) {
    QLabel label;
    label.setFixedSize(160, 90);
    label.setStyleSheet(style_sheet);
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Walks the size of the first image, so the second must be at least as large; callers compare
// sizes beforehand.
int differing_pixels(const QImage &a, const QImage &b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

// Lists the files of all resources registered at this moment, Qt's own included, so a result only
// has meaning against another listing.
QSet<QString> resource_files() {
    QSet<QString> files;
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.insert(it.next());
    }
    return files;
}

} // namespace

// Qt Test runs initTestCase first, then each test once for every row that the slot of the same
// name ending in _data has filled in. A failed check leaves only the current row's function, and
// the following rows still run.
class ArtworkTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void every_picture_loads_at_its_size_data();
    void every_picture_loads_at_its_size();
    void pictures_with_words_have_a_korean_variant_data();
    void pictures_with_words_have_a_korean_variant();
    void large_collection_holds_every_picture_at_twice_its_size_data();
    void large_collection_holds_every_picture_at_twice_its_size();
    void collection_holds_nothing_else();
    void paths_resolve_in_a_style_sheet_data();
    void paths_resolve_in_a_style_sheet();
    void every_path_named_by_forms_and_code_resolves();
    void right_robots_mirror_the_left_ones_data();
    void right_robots_mirror_the_left_ones();
    void result_yes_button_lies_in_the_empty_band_data();
    void result_yes_button_lies_in_the_empty_band();
    void help_sheet_fits_the_screen_with_its_ok_below_the_content();
};

void ArtworkTest::initTestCase() {
    // The tests find their pictures under ":/" paths, which resolve only once the collection is
    // registered.
    register_artwork();
}

void ArtworkTest::every_picture_loads_at_its_size_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("ground");
    for (const Entry &entry : collection) {
        // The background kind travels as an int because a test column needs a type known to Qt's
        // meta-type system; the test casts it back. The path doubles as the row's name, so a
        // failure tells which picture it was.
        QTest::newRow(entry.path) << path_of(entry) << QSize(entry.width, entry.height)
                                  << int(entry.ground);
    }
}

void ArtworkTest::every_picture_loads_at_its_size() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(int, ground);

    // The file itself: a PNG, 8 bits per channel, RGBA, not interlaced.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    // The 29 bytes are the 8-byte signature, the chunk's 4-byte length, its 4-byte name and the 13
    // bytes of IHDR data. That data starts at byte 16 with width and height, which puts the bit
    // depth at 24, the colour type at 25 and the interlace method at 28.
    const QByteArray head = file.read(29);
    QCOMPARE(head.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    QCOMPARE(head.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(quint8(head[24])), 8); // bit depth
    QCOMPARE(int(quint8(head[25])), 6); // colour type: RGB with alpha
    QCOMPARE(int(quint8(head[28])), 0); // no interlace

    const QImage image = load(path);
    QCOMPARE(image.size(), size);
    const QRect whole(QPoint(0, 0), size);
    switch (Ground(ground)) {
    case Ground::opaque:
        QVERIFY(rows_opaque(image, 0, size.height() - 1));
        break;
    case Ground::transparent: {
        // Only the shape is drawn: its ground is clear, yet there is a shape.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // The count must lie strictly between nothing and the full area. A blank picture fails the
        // first check, and one with a filled ground fails the second.
        const int drawn = opaque_pixels(image, whole);
        QVERIFY2(drawn > 0, "nothing drawn");
        QVERIFY2(drawn < size.width() * size.height(), "no transparent ground");
        break;
    }
    case Ground::page: {
        QVERIFY(rows_opaque(image, 0, 509));
        // Below the illustration only text and the foot of the title are drawn.
        const QRect band(0, 520, size.width(), size.height() - 520);
        const int drawn = opaque_pixels(image, band);
        QVERIFY2(drawn > 500, "no instruction text below the illustration");
        // Text covers little of its ground: of the band's 1366 * 248 = 338768 pixels fewer than
        // 33876 may be opaque. A ground filled by mistake would go far beyond that.
        QVERIFY(drawn < band.width() * band.height() / 10);
        break;
    }
    }
}

void ArtworkTest::pictures_with_words_have_a_korean_variant_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("words");
    for (const Entry &entry : collection) {
        // Pictures without words get rows as well, because for them the test demands that the
        // languages do not differ.
        QTest::newRow(entry.path) << path_of(entry) << entry.words;
    }
}

// The collection answers a path with the picture of the default locale.
QImage load_in(const QString &path, const QLocale &locale) {
    // A default-constructed QLocale is a copy of the current default, so this keeps what must be
    // restored. No check stands between the two setDefault calls, so no failed check can leave the
    // foreign locale behind for later tests.
    const QLocale before;
    QLocale::setDefault(locale);
    const QImage image = load(path);
    QLocale::setDefault(before);
    return image;
}

void ArtworkTest::pictures_with_words_have_a_korean_variant() {
    QFETCH(QString, path);
    QFETCH(bool, words);
    const QImage english = load_in(path, QLocale(QLocale::English, QLocale::UnitedStates));
    const QImage korean = load_in(path, QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Any other language sees the English pictures.
    const QImage german = load_in(path, QLocale(QLocale::German, QLocale::Germany));
    // The sizes must agree before the pixel count, which reads both pictures at the same
    // coordinates.
    QCOMPARE(korean.size(), english.size());
    QCOMPARE(german, english);
    if (words) {
        // More than 20 pixels must change, so a stray pixel or two does not pass for a
        // translation.
        const int changed = differing_pixels(english, korean);
        QVERIFY2(changed > 20, qPrintable(QStringLiteral("%1 pixels differ").arg(changed)));
    } else {
        QCOMPARE(korean, english);
    }
}

void ArtworkTest::large_collection_holds_every_picture_at_twice_its_size_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("words");
    for (const Entry &entry : collection) {
        QTest::newRow(entry.path) << path_of(entry) << QSize(entry.width, entry.height)
                                  << entry.words;
    }
}

void ArtworkTest::large_collection_holds_every_picture_at_twice_its_size() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, words);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const QImage small = load_in(path, english);
    // The switch acts on later loads, so the small picture is fetched before it and both large
    // ones before it is turned back. It is turned back ahead of the checks because a failing
    // QCOMPARE returns at once and would leave the large set on for the tests that follow.
    use_large_artwork(true);
    const QImage large = load_in(path, english);
    const QImage large_korean = load_in(path, korean);
    use_large_artwork(false);
    QCOMPARE(large.size(), size * 2);
    QCOMPARE(large_korean.size(), size * 2);
    // One comparison covers both cases: pictures with words must differ between the languages, and
    // the others must be identical in the large set too.
    QCOMPARE(large_korean != large, words);
    // The same picture: shrunk to the collection's size it is close to the small one.
    const QImage shrunk = large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    // Sums how far the four channels lie apart over all pixels. A pixel can add from 0 to 4 * 255
    // = 1020.
    long long difference = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = small.pixel(x, y);
            const QRgb b = shrunk.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    }
    const double per_pixel = double(difference) / (size.width() * size.height());
    // An average below 12 allows about 3 levels in each channel, enough for the smoothing of edges
    // but not for another picture or a shifted one.
    QVERIFY2(per_pixel < 12, qPrintable(QStringLiteral("%1 per pixel").arg(per_pixel)));
    // Back to the small collection.
    QCOMPARE(load_in(path, english).size(), size);
}

// Unregisters the collection for a moment; outside any namespace, like its registration.
void unregister_artwork() {
    Q_CLEANUP_RESOURCE(game_rc);
}

void ArtworkTest::collection_holds_nothing_else() {
    // Qt's own modules register resources too; the collection is what its registration adds.
    unregister_artwork();
    // The listing without the collection is taken first, and the collection is registered again
    // before any check, so a failure here does not take the pictures from the tests after it.
    const QSet<QString> without = resource_files();
    register_artwork();
    // Subtracting what was there before leaves only the files that the registration brought in.
    const QSet<QString> found = QSet<QString>(resource_files()).subtract(without);

    QSet<QString> expected;
    for (const Entry &entry : collection) {
        expected.insert(path_of(entry));
        // Were the unregistering without effect, the listing before would already hold these paths
        // and the difference would say nothing about the collection.
        QVERIFY2(!without.contains(path_of(entry)), "the collection was never unregistered");
    }
    // Compared in both directions: a table entry without a file is missing, and a file without an
    // entry is extra. The sets are copied because subtract changes the set it is called on.
    const QStringList missing = QSet<QString>(expected).subtract(found).values();
    const QStringList extra = QSet<QString>(found).subtract(expected).values();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(", ")));
    QVERIFY2(extra.isEmpty(),
             qPrintable(QStringLiteral("not in the catalogue: ") + extra.join(", ")));
}

void ArtworkTest::paths_resolve_in_a_style_sheet_data() {
    QTest::addColumn<QString>("style_sheet");
    QTest::addColumn<bool>("shows_picture");
    // The sheets hold Korean letters as UTF-8 bytes, so they are decoded here once for all rows.
    const auto row = [](const char *name, const char *sheet, bool shows) {
        QTest::newRow(name) << QString::fromUtf8(sheet) << shows;
    };
    row("space", "border-image: url(:/dialog/image/ball center.png);", true);
    row("space, no semicolon", "border-image: url(:/login/image/Info Icon.png)", true);
    row("several spaces", "border-image: url(:/login/image/LOGIN FOR CAMERA CONNECTION.png);",
        true);
    row("Korean", "border-image: url(:/dialog/image/K_안내문.png)", true);
    row("Korean and space, selector", "QLabel{border-image: url(:/login/image/타원 3.png);}", true);
    row("space and digit",
        "QLabel{border-image: url(:/image/image/TEAM 1.png); "
        "background-color: #FFFFFF;}",
        true);
    // The check below must be able to fail: a path outside the collection shows nothing.
    row("not in the collection", "border-image: url(:/dialog/image/ball centre.png);", false);
}

void ArtworkTest::paths_resolve_in_a_style_sheet() {
    QFETCH(QString, style_sheet);
    QFETCH(bool, shows_picture);
    // An unstyled label is the baseline, so whatever differs in the second grab comes from the
    // style sheet.
    const QImage plain = grab_label(QString());
    const QImage styled = grab_label(style_sheet);
    QCOMPARE(styled.size(), plain.size());
    const int changed = differing_pixels(plain, styled);
    if (shows_picture) {
        // At 160 x 90 pixels a twentieth is 720, so more than 720 must change. A picture stretched
        // over the label passes that, yet mostly transparent ones are not asked to fill it.
        QVERIFY2(changed > plain.width() * plain.height() / 20,
                 qPrintable(QStringLiteral("only %1 pixels changed").arg(changed)));
    } else {
        QCOMPARE(changed, 0);
    }
}

void ArtworkTest::every_path_named_by_forms_and_code_resolves() {
    // Every picture path in the shipped forms and in the program's sources.
    const QRegularExpression named(QStringLiteral(R"(url\((:/[^)]+\.png)\))"));
    QStringList files;
    for (const char *folder : {"forms", "app", "camera", "console", "vision"}) {
        // Only files directly in each folder are read; the iterator is not told to enter
        // subfolders.
        QDirIterator it(source_dir() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.ui"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files);
        while (it.hasNext()) {
            files.append(it.next());
        }
    }
    // Collects the paths that were found, for the two checks at the end; a path named in several
    // files is still tested at each mention, so the message can name the file.
    QSet<QString> paths;
    for (const QString &file : files) {
        const QString text = QString::fromUtf8(read_file(file));
        for (auto match = named.globalMatch(text); match.hasNext();) {
            const QString path = match.next().captured(1);
            paths.insert(path);
            QVERIFY2(!load(path).isNull() && QFile::exists(path),
                     qPrintable(path + QStringLiteral(" named in ") + file));
        }
    }
    // Both forms name their pictures, so a broken pattern cannot pass unnoticed.
    QVERIFY(paths.contains(QStringLiteral(":/image/image/background.png")));
    QVERIFY(paths.contains(QStringLiteral(":/image/image/Start_button.png")));
}

void ArtworkTest::right_robots_mirror_the_left_ones_data() {
    QTest::addColumn<QString>("colour");
    for (const char *colour : {"Orange", "White", "Blue", "Green"}) {
        QTest::newRow(colour) << QString::fromLatin1(colour);
    }
}

void ArtworkTest::right_robots_mirror_the_left_ones() {
    QFETCH(QString, colour);
    const QImage left = load(QStringLiteral(":/image/image/%1_tovi_L.png").arg(colour));
    const QImage right = load(QStringLiteral(":/image/image/%1_tovi_R.png").arg(colour));
    // Flipped left to right only; the rows keep their order.
    const QImage mirrored = left.mirrored(true, false);
    // A narrower right-hand picture drops the mirror's first column, which must be empty.
    const int dropped = mirrored.width() - right.width();
    QVERIFY(dropped == 0 || dropped == 1);
    if (dropped) {
        QCOMPARE(opaque_pixels(mirrored, QRect(0, 0, 1, mirrored.height())), 0);
    }
    // With one column dropped the copy starts at x 1 and takes 269 columns, which leaves out the
    // mirror's column 0, the last column of the left-hand picture. The rest must match exactly.
    QCOMPARE(right, mirrored.copy(dropped, 0, right.width(), right.height()));
    QVERIFY(left != mirrored); // the robot faces one way: its mirror is another picture
}

void ArtworkTest::result_yes_button_lies_in_the_empty_band_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("band_rows");
    // The number is the count of blank rows at the foot of the picture. In a picture 733 high, 121
    // rows begin at row 612, and the draw's 122 begin at row 611.
    QTest::newRow("team 1 wins") << QStringLiteral(":/dialog/image/Team1_winner.png") << 121;
    QTest::newRow("team 2 wins") << QStringLiteral(":/dialog/image/Team2_winner.png") << 121;
    QTest::newRow("draw") << QStringLiteral(":/dialog/image/Tie.png") << 122;
}

void ArtworkTest::result_yes_button_lies_in_the_empty_band() {
    QFETCH(QString, path);
    QFETCH(int, band_rows);
    const QImage picture = load(path);
    GameFlags flags;
    const PrivatePageMemory memory;
    WindowClass page(FormFile::read(shipped_form(QStringLiteral("untitled.ui"))), flags,
                     memory.read());
    page.finish_game();
    // The size is read from the dialog itself, since the picture is stretched to it and widget
    // positions only make sense against it.
    const QSize card = page.finish_dialog()->size();
    const QRect band(0, picture.height() - band_rows, picture.width(), band_rows);
    // The OK and the final score beside it stand on the band's white alone.
    for (const QWidget *widget :
         {page.finish_dialog()->findChild<QWidget *>(QStringLiteral("finish_btn")),
          page.finish_dialog()->findChild<QWidget *>(QStringLiteral("final_score"))}) {
        // findChild gives null for an unknown name, so a renamed widget fails here before its
        // geometry is read.
        QVERIFY(widget);
        // Widget geometry is in dialog pixels and the band in picture pixels; the mapping brings
        // both to the same measure before they are compared.
        const QRect under = under_widget(widget->geometry(), card, picture.size());
        QVERIFY2(band.contains(under), qPrintable(widget->objectName() + " reaches out of it"));
        // A stray pixel is reported by its place in the picture, not in the dialog.
        const QPoint stray = first_not_white(picture, under);
        QVERIFY2(stray.x() < 0, qPrintable(QStringLiteral("pixel %1,%2 under %3")
                                               .arg(stray.x())
                                               .arg(stray.y())
                                               .arg(widget->objectName())));
    }
    // The band is empty across the whole picture, and the picture has content above it.
    QVERIFY(first_not_white(picture, band).x() < 0);
    // Guards the check above it: an all-white picture would also have a white band, but must fail
    // here.
    QVERIFY(first_not_white(picture, QRect(0, 0, picture.width(), band.top())).x() >= 0);
}

void ArtworkTest::help_sheet_fits_the_screen_with_its_ok_below_the_content() {
    GameFlags flags;
    const PrivatePageMemory memory;
    WindowClass page(FormFile::read(shipped_form(QStringLiteral("untitled.ui"))), flags,
                     memory.read());
    // The dialog's size and the button's place are read only after the help has been opened, and
    // the dialog is hidden again as soon as both are known.
    page.help();
    const QSize dialog = page.help_dialog()->size();
    const QRect ok =
        page.help_dialog()->findChild<QPushButton *>(QStringLiteral("help_ok_btn"))->geometry();
    page.help_dialog()->hide();
    const QImage picture = load(QStringLiteral(":/dialog/image/K_안내문.png"));

    // Shown at its own size, not stretched, and small enough for a 1366 x 768 screen.
    QCOMPARE(dialog, picture.size());
    QVERIFY2(dialog.width() <= 1366 && dialog.height() <= 768,
             qPrintable(QStringLiteral("%1 x %2").arg(dialog.width()).arg(dialog.height())));
    QVERIFY(QRect(QPoint(0, 0), dialog).contains(ok));
    // Both sides are whole numbers rounded down: for a dialog 949 wide the middle is column 474.
    QCOMPARE(ok.center().x(), dialog.width() / 2);

    // Searches upwards from the bottom row and stops at the first row with a pixel that is not
    // white. A blank sheet leaves -1, which the next check rejects.
    int last_content_row = -1;
    for (int y = picture.height() - 1; y >= 0 && last_content_row < 0; --y) {
        if (first_not_white(picture, QRect(0, y, picture.width(), 1)).x() >= 0) {
            last_content_row = y;
        }
    }
    // The sheet is not blank: it runs well down towards its bottom band.
    QVERIFY2(last_content_row > 600, qPrintable(QString::number(last_content_row)));
    const QRect under = under_widget(ok, dialog, picture.size());
    // Strictly greater, so the button may start on the row right after the last content but not
    // share one with it.
    QVERIFY2(under.top() > last_content_row,
             qPrintable(QStringLiteral("content ends at row %1, the button starts at row %2")
                            .arg(last_content_row)
                            .arg(under.top())));
    QVERIFY(first_not_white(picture, under).x() < 0);
}

// The generated main creates the application object before the tests run; the labels and dialogs
// above cannot be built without it.
QTEST_MAIN(ArtworkTest)
#include "test_artwork.moc"
