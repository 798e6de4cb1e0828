/*
 * Turns text into artwork: words become filled outlines with an optional stroke, paragraphs are
 * wrapped and drawn as text layouts. The ink rectangle, the outline's bounds widened by half the
 * stroke, decides how words are fitted and placed. Measuring and drawing a paragraph share one
 * layout routine, so both give the same height for the same arguments. Both kinds of drawing first
 * check the face for missing glyphs and end the process if one is absent.
 */
#include "ink.h"

#include "texts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cstdio>
#include <cstdlib>

namespace ink {
namespace {

const char *const english_family = "Comfortaa";
const char *const korean_family = "NanumBarunGothic";
const char *const korean_heading_family = "NanumSquareRound";

[[noreturn]] void fail(const QString &message) {
    std::fprintf(stderr, "artwork: %s\n", qPrintable(message));
    std::exit(1);
}

// QFontInfo reports the family that was really matched, so a substituted face shows up here as a
// different name.
void require_family(const char *family, const char *package) {
    QFont font(QString::fromLatin1(family));
    font.setBold(true);
    if (QFontInfo(font).family() != QLatin1String(family)) {
        fail(QStringLiteral("font %1 is missing (Debian package %2)")
                 .arg(QLatin1String(family), QLatin1String(package)));
    }
}

// Qt would quietly fall back to another face, or draw a box, for a character the face lacks;
// the artwork must never ship either.
void require_glyphs(const QFont &font, const QString &text) {
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar c : text) {
        if (!c.isSpace() && !raw.supportsCharacter(c)) {
            fail(QStringLiteral("font %1 has no glyph for '%2' in \"%3\"")
                     .arg(font.family(), QString(c), text));
        }
    }
}

// The extra stroke that rounds the English face would close the small counters of Hangul
// syllables; the Korean face is bold of itself and takes a thin one.
qreal weight_of(const Word &word) {
    // Only the heading family is thinned: a weight of 10 becomes 3.5 there and stays 10 for other
    // faces.
    const bool hangul_face = word.font.family() == QLatin1String(korean_heading_family);
    return hangul_face ? word.weight * 0.35 : word.weight;
}

// A Qt pen of width 0 still draws a one-pixel line, so a word without weight needs NoPen to stay
// unstroked.
QPen weight_pen(const Word &word) {
    if (weight_of(word) <= 0) {
        return Qt::NoPen;
    }
    return QPen(word.colour, weight_of(word), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QRectF ink_bounds(const Word &word, const QPainterPath &path) {
    const qreal half = weight_of(word) / 2;
    return path.boundingRect().adjusted(-half, -half, half, half);
}

void paint_path(QPainter &painter, const Word &word, const QPainterPath &path) {
    painter.setPen(weight_pen(word));
    painter.setBrush(word.colour);
    painter.drawPath(path);
}

} // namespace

void require_fonts() {
    require_family(english_family, "fonts-comfortaa");
    require_family(korean_family, "fonts-nanum");
    require_family(korean_heading_family, "fonts-nanum");
}

QFont english(qreal pixel_size) {
    QFont font(QString::fromLatin1(english_family));
    font.setBold(true);
    font.setPixelSize(qRound(pixel_size));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Reads the language at the moment of the call, so texts::use() must come first. A size of 50
// gives English at 50 and Korean at 40.
QFont display(qreal pixel_size) {
    return texts::in_use() == Language::korean ? korean(pixel_size * 0.8, true, true)
                                               : english(pixel_size);
}

QFont korean(qreal pixel_size, bool bold, bool heading) {
    QFont font(QString::fromLatin1(heading ? korean_heading_family : korean_family));
    font.setBold(bold);
    font.setPixelSize(qRound(pixel_size));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Text added at (0, 0) has its baseline there and most ink at negative y. The shift brings the
// corner of the stroked bounds to (0, 0), so no caller has to know the font's ascent.
QPainterPath word_path(const Word &word) {
    require_glyphs(word.font, word.text);
    QPainterPath path;
    path.addText(0, 0, word.font, word.text);
    const QRectF bounds = ink_bounds(word, path);
    return path.translated(-bounds.topLeft());
}

qreal ink_width(const Word &word) {
    return ink_bounds(word, word_path(word)).width();
}

QRectF draw_word(QPainter &painter, const Word &word, const QRectF &box, Qt::Alignment alignment) {
    const QPainterPath path = word_path(word);
    const QRectF bounds = ink_bounds(word, path);
    // The 1.0 keeps small words from being enlarged. Ink of 200 by 50 in a box of 100 by 40 gives
    // min(1, 0.5, 0.8) = 0.5, so the size becomes 100 by 25.
    const qreal scale =
        std::min({1.0, box.width() / bounds.width(), box.height() / bounds.height()});
    const QSizeF size = bounds.size() * scale;

    // Centring is the default on both axes; AlignCenter contains none of the four edge flags
    // tested below, so it leaves these values alone.
    qreal x = box.left() + (box.width() - size.width()) / 2;
    if (alignment & Qt::AlignLeft) {
        x = box.left();
    } else if (alignment & Qt::AlignRight) {
        x = box.right() - size.width();
    }
    qreal y = box.top() + (box.height() - size.height()) / 2;
    if (alignment & Qt::AlignTop) {
        y = box.top();
    } else if (alignment & Qt::AlignBottom) {
        y = box.bottom() - size.height();
    }

    painter.save();
    // The path's ink starts at (0,0) but the stroke reaches half a weight beyond it.
    painter.translate(x + weight_of(word) / 2 * scale, y + weight_of(word) / 2 * scale);
    painter.scale(scale, scale);
    paint_path(painter, word, path);
    painter.restore();
    return QRectF(QPointF(x, y), size);
}

// The list must hold at least one word, because the first word's font sets the gap for the whole
// line.
QRectF draw_words_in_line(QPainter &painter, const QList<Word> &words, const QRectF &box) {
    const qreal gap = QFontMetricsF(words.first().font).horizontalAdvance(QLatin1Char(' '));
    // Words share a baseline: measure each from the font's ascent, not from its own ink.
    QList<QPainterPath> paths;
    QRectF all;
    qreal x = 0;
    for (const Word &word : words) {
        require_glyphs(word.font, word.text);
        QPainterPath path;
        path.addText(0, 0, word.font, word.text);
        const QRectF ink = ink_bounds(word, path);
        // Shifts in x only, which keeps the baseline at y = 0; word_path() would move each word to
        // its own ink top and lose it. Ink from 2 to 52 moves to start at x, and the next word
        // starts 50 plus the gap further on.
        path.translate(x - ink.left(), 0);
        paths.append(path);
        all = all.united(ink.translated(x - ink.left(), 0));
        x += ink.width() + gap;
    }
    const qreal scale = std::min({1.0, box.width() / all.width(), box.height() / all.height()});
    // The group's top is normally negative, since ink rises above the baseline, so it has to be
    // subtracted. With top -40, height 50, scale 1 and a box centre at y 100, the baseline lands
    // at 115 and the ink spans 75 to 125.
    const QPointF origin(box.center().x() - all.width() * scale / 2 - all.left() * scale,
                         box.center().y() - all.height() * scale / 2 - all.top() * scale);
    painter.save();
    painter.translate(origin);
    painter.scale(scale, scale);
    for (int i = 0; i < words.size(); ++i) {
        paint_path(painter, words[i], paths[i]);
    }
    painter.restore();
    return QRectF(origin + all.topLeft() * scale, all.size() * scale);
}

namespace {

struct Laid {
    qreal height = 0;
    qreal last_line_end = 0;
};

// Lines advance by pixel size times spacing, not by the font's own metrics: three lines at 20 px
// and 1.25 take 75. The font must have been given a pixel size, as QFont reports -1 for one set in
// points.
Laid lay_out(QTextLayout &layout, qreal width, qreal line_spacing) {
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal advance = layout.font().pixelSize() * line_spacing;
    Laid laid;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the line breaks, so it must be set before the natural width is
        // read.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, laid.height));
        laid.last_line_end = line.naturalTextWidth();
        laid.height += advance;
    }
    layout.endLayout();
    return laid;
}

} // namespace

qreal paragraph_height(const QString &text, const QFont &font, qreal width, qreal line_spacing) {
    QTextLayout layout(text, font);
    return lay_out(layout, width, line_spacing).height;
}

qreal draw_paragraph(QPainter &painter, const QString &text, const QFont &font,
                     const QColor &colour, const QPointF &top_left, qreal width, qreal line_spacing,
                     qreal *last_line_end) {
    require_glyphs(font, text);
    QTextLayout layout(text, font);
    const Laid laid = lay_out(layout, width, line_spacing);
    painter.save();
    painter.setPen(colour);
    layout.draw(&painter, top_left);
    painter.restore();
    // The layout measures from its own left edge; adding top_left.x() gives the caller a painter
    // coordinate.
    if (last_line_end) {
        *last_line_end = top_left.x() + laid.last_line_end;
    }
    return laid.height;
}

} // namespace ink
