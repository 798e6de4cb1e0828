#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

// Text for the artwork: English words as filled outlines in a bold rounded face, Korean
// words in Nanum's rounded face, paragraphs of both in Nanum's reading face. Words are drawn as
// paths so they scale without hinting artefacts and can be fitted to their box by their real ink
// bounds.
namespace ink {

// Stops the generator when a font is missing, instead of drawing empty boxes.
void require_fonts();

// English display face at a pixel size.
QFont english(qreal pixel_size);
// The face for the words of buttons, captions and cards in the language being drawn.
QFont display(qreal pixel_size);
// Korean faces (they also carry Latin letters): `heading` picks the rounded bold face, otherwise
// the reading face.
QFont korean(qreal pixel_size, bool bold = false, bool heading = false);

struct Word {
    QString text;
    QFont font;
    QColor colour;
    qreal weight = 0; // extra stroke around the outline, makes the face heavier and rounder
};

// The word's outline with its origin at the top-left of its ink.
QPainterPath word_path(const Word &word);

// Draws the word with its ink centred in `box` (by alignment), shrunk to fit if needed.
// Returns the rectangle the ink covers.
QRectF draw_word(QPainter &painter, const Word &word, const QRectF &box,
                 Qt::Alignment alignment = Qt::AlignCenter);

// Ink width of a word at its font, weight included.
qreal ink_width(const Word &word);

// Several words on one baseline, each in its own colour, a word space apart, centred as a group.
QRectF draw_words_in_line(QPainter &painter, const QList<Word> &words, const QRectF &box);

// A paragraph wrapped at `width`; returns its height. When `last_line_end` is given it
// receives the x where the last line's text ends, for pictures set into the line.
qreal draw_paragraph(QPainter &painter, const QString &text, const QFont &font,
                     const QColor &colour, const QPointF &top_left, qreal width,
                     qreal line_spacing = 1.25, qreal *last_line_end = nullptr);

// Height the paragraph would take, without drawing it.
qreal paragraph_height(const QString &text, const QFont &font, qreal width,
                       qreal line_spacing = 1.25);

} // namespace ink
