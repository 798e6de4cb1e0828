/*
 * Draws the caption, team name, login and triangle pictures and lists them as Picture entries,
 * each with a group, a file name, a pixel size and a function that paints at the size it is given.
 * caption_pictures() only builds that list; words are looked up and painted when an entry's
 * function is called. Each drawing function starts from blank_canvas, paints with antialiasing and
 * returns the image. Letter sizes follow the picture's height, except in the login pictures, where
 * they are fixed in pixels or found by trial.
 */
#include "ink.h"
#include "palette.h"
#include "pictures.h"
#include "shapes.h"
#include "texts.h"

#include <QPainter>

namespace {

// A caption is its word alone, as large as the picture allows with a pixel of air around.
QImage caption(const QSize &size, const QString &word, const QColor &colour) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    ink::draw_word(painter, {word, ink::display(size.height() * 3), colour, size.height() * 0.2},
                   box);
    return image;
}

QImage stacked_caption(const QSize &size, const QStringList &words, const QColor &colour) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal gap = size.height() * 0.12;
    // The margins of two pixels above and below and the gaps between rows come off first, then the
    // words share the rest equally, so words must not be empty. At a height of 126 with two words
    // the gap is 15.12 and a row is (126 - 4 - 15.12) / 2 = 53.44; the rows start at 2 and 70.56,
    // and the last ends at 124.
    const qreal line = (size.height() - 4 - gap * (words.size() - 1)) / words.size();
    for (int i = 0; i < words.size(); ++i) {
        const QRectF box(2, 2 + i * (line + gap), size.width() - 4, line);
        ink::draw_word(painter, {words[i], ink::display(line * 2.5), colour, line * 0.14}, box);
    }
    return image;
}

// The login dialog's heading and captions share one letter height, so they read as one set.
// The row captions stand right-aligned in pictures of one size, next to their fields, so
// that a longer word in either language finds room.
QImage login_caption(const QSize &size, const QString &word, Qt::Alignment alignment) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal cap = 22;
    const QRectF box(1, (size.height() - cap) / 2, size.width() - 2, cap);
    ink::draw_word(painter, {word, ink::display(cap * 2.5), palette::brown, 4.5}, box, alignment);
    return image;
}

// The note is shown squeezed across (314 x 67 for 502 x 95); it is drawn widened by the same
// amount so that its ring is round and its letters upright on screen.
QImage login_note(const QSize &size) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // On screen the height shrinks by 1.418 and the width by 1.599, which gives 0.887. The ring is
    // therefore drawn 50 / 0.887 = 56.4 wide, and both its sides come to about 35.3 on screen.
    const qreal widen = (95.0 / 67.0) / (502.0 / 314.0);
    const qreal ring_h = 50;
    const qreal ring_w = ring_h / widen;
    shapes::caution_mark(painter, QRectF(4, (size.height() - ring_h) / 2, ring_w, ring_h),
                         palette::grey, 4.5);
    // This has to follow the ring, which is already widened through ring_w and would otherwise be
    // stretched twice. From here on x counts in scaled units, which is why left and room are
    // multiplied by widen.
    painter.scale(1 / widen, 1);

    const QStringList lines = texts::lines(Text::login_note);
    const qreal left = (ring_w + 20) * widen;
    const qreal room = (size.width() - 2) * widen - left;
    qreal pixel = 20;
    // Steps down by half a pixel until the widest line fits the room. Measuring and drawing must
    // ask for the same font, or a line found to fit could still be too wide when drawn.
    for (;; pixel -= 0.5) {
        const QFontMetricsF metrics(ink::korean(pixel, true));
        qreal widest = 0;
        for (const QString &line : lines) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        if (widest <= room) {
            break;
        }
    }
    const qreal advance = (size.height() - 6) / lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        ink::draw_paragraph(painter, lines[i], ink::korean(pixel, true), palette::grey,
                            QPointF(left, 3 + i * advance + (advance - pixel * 1.25) / 2), room);
    }
    return image;
}

QImage triangle(const QSize &size, bool point_down) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    shapes::triangle(painter, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1),
                     point_down, size.height() * 0.16, palette::light_yellow);
    return image;
}

} // namespace

QList<Picture> caption_pictures() {
    using namespace palette;
    // The outer lambda fixes the word, the inner one is what the entry keeps. It holds the word by
    // value because it is called after this function has returned.
    auto gold_caption = [](Text word) {
        return [word](const QSize &s) { return caption(s, texts::say(word), dark_gold); };
    };
    auto brown_caption = [](Text word) {
        return [word](const QSize &s) { return caption(s, texts::say(word), brown); };
    };
    auto login = [](Text word, Qt::Alignment alignment = Qt::AlignRight) {
        return [word, alignment](const QSize &s) {
            return login_caption(s, texts::say(word), alignment);
        };
    };
    return {
        {"image", "ON-OFF.png", {86, 26}, gold_caption(Text::on_off)},
        {"image", "HUE.png", {48, 26}, gold_caption(Text::hue)},
        {"image", "SATURATION.png", {134, 25}, gold_caption(Text::saturation)},
        {"image", "BRIGHTNESS.png", {142, 26}, gold_caption(Text::brightness)},
        {"image",
         "PLAYTIME.png",
         {156, 126},
         [](const QSize &s) { return stacked_caption(s, texts::lines(Text::play_time), brown); }},
        {"image", "TEAM 1.png", {228, 64}, brown_caption(Text::team1)},
        {"image", "TEAM 2.png", {228, 64}, brown_caption(Text::team2)},
        {"image",
         "Pointer_Tri.png",
         {44, 31},
         [](const QSize &s) { return triangle(s, true); },
         false},
        {"image",
         "timer_Tri.png",
         {37, 26},
         [](const QSize &s) { return triangle(s, false); },
         false},
        {"login",
         "LOGIN FOR CAMERA CONNECTION.png",
         {434, 30},
         login(Text::login_heading, Qt::AlignCenter)},
        {"login", "ADDRESS.png", {149, 30}, login(Text::address)},
        {"login", "ID.png", {149, 30}, login(Text::user_id)},
        {"login", "PASSWORD.png", {149, 30}, login(Text::password)},
        {"login", "Info Icon.png", {502, 95}, login_note},
    };
}
