#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// Shapes that several pictures share: button bars, discs, the ball, a patch of field, the
// robot, the trophy and the small symbols. Each draws into the rectangle it is given.
namespace shapes {

// A rounded bar with a darker lip along its bottom, so it reads as a pressable button.
void button_bar(QPainter &painter, const QRectF &rect, const QColor &colour);
// The same bar with a word centred on its face (above the lip).
void word_bar(QPainter &painter, const QRectF &rect, const QColor &colour, const QString &word,
              const QColor &ink_colour, qreal word_height);

void disc(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour);

// A rounded triangle pointing up or down, filling `rect`.
void triangle(QPainter &painter, const QRectF &rect, bool point_down, qreal corner,
              const QColor &colour);

// The yellow match ball with its light and shade.
void ball(QPainter &painter, const QPointF &centre, qreal radius);
// The ball's soft shadow on the ground.
void ground_shadow(QPainter &painter, const QPointF &centre, qreal rx, qreal ry);

// A striped patch of field seen at a slant, with its centre circle and halfway line.
void field_patch(QPainter &painter, const QRectF &rect);

// The team robot: a white cube with a coloured side panel and a wheel, facing right.
// The picture's right-most columns stay empty so that its mirror can drop one.
void robot(QPainter &painter, const QRectF &rect, const QColor &panel);

// A trophy cup marked with `mark`; `cracked` splits it along a zig-zag.
void trophy(QPainter &painter, const QRectF &rect, const QString &mark, bool cracked);

void spectacles(QPainter &painter, const QRectF &rect, const QColor &colour);
void wrench(QPainter &painter, const QPointF &centre, qreal length, const QColor &colour);
// A globe of lines: its rim, the equator, two meridians.
void globe(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour);

// A horizontal slider: groove with a round knob at `position` (0..1).
void slider(QPainter &painter, const QRectF &groove, qreal position);

// The view toggle: yellow ring, coloured disc, white spectacles drawn across.
void view_toggle(QPainter &painter, const QRectF &rect, const QColor &disc_colour);

// Circled exclamation mark.
void caution_mark(QPainter &painter, const QRectF &rect, const QColor &colour, qreal line);

} // namespace shapes
