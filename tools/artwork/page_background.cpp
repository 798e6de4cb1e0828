/*
 * Paints the page background in layers: the slanted pitch, two robots with the ball, the extruded
 * title, then the numbered instructions. Later layers cover earlier ones, so the order of the
 * calls matters. Coordinates are fixed for a page of 1366 by 768, and the canvas's device pixel
 * ratio scales them for the larger pass. The instruction text is measured first, to find one size
 * that fits both columns.
 */
#include "ink.h"
#include "palette.h"
#include "pictures.h"
#include "shapes.h"
#include "texts.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// The illustration fills rows 0 to 509; below it the page's own light ground shows through,
// carrying only the grey instructions and the foot of the title's letters.
const qreal illustration_bottom = 510;

// The play button sits on this darker disc of turf.
const QPointF play_centre(1121, 396);
// The disc reaches down to y 579, past the illustration's end at 510, so the clip in turf() cuts
// off its foot.
const qreal play_disc_radius = 183;

void turf(QPainter &painter, const QSizeF &size) {
    painter.save();
    // The rotated stripes and lines run far past the illustration; without this clip they would
    // paint over the light ground below.
    painter.setClipRect(QRectF(0, 0, size.width(), illustration_bottom));
    painter.fillRect(QRectF(0, 0, size.width(), illustration_bottom), palette::turf_light);

    // The field lies at a slant: stripes, halfway line and centre circle in a rotated frame.
    const QPointF centre_spot(640, 205);
    painter.translate(centre_spot);
    painter.rotate(-18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::turf_dark);
    // A step of 2 leaves a light stripe between dark ones: i = 0 covers -50 to 50 and i = 2 covers
    // 150 to 250.
    for (int i = -14; i <= 14; i += 2) {
        painter.drawRect(QRectF(i * 100 - 50, -1200, 100, 2400));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette::white, 9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(-2000, -190), QPointF(2000, -190)); // the side line
    painter.drawLine(QPointF(0, -190), QPointF(0, 1200));        // the halfway line
    painter.drawEllipse(QPointF(0, 0), 150, 150);
    painter.setBrush(palette::white);
    painter.drawEllipse(QPointF(0, 0), 10, 10);
    // Back to page coordinates for the disc, with the clip still in force. This drops a caller's
    // transform too, so turf() expects a painter without one.
    painter.resetTransform();

    shapes::disc(painter, play_centre, play_disc_radius, palette::turf_shade);
    painter.setPen(QPen(palette::turf_dark, 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(play_centre, play_disc_radius - 14, play_disc_radius - 14);
    painter.restore();
}

void players(QPainter &painter) {
    // Two robots face each other over the ball on the centre spot.
    shapes::ground_shadow(painter, QPointF(640, 226), 80, 18);
    painter.save();
    shapes::robot(painter, QRectF(318, 58, 230, 181), palette::yellow);
    // Mirrors the second robot to face left: local x 0 to 230 lands on 962 down to 732. Both
    // robots then stand 92 away from the ball's centre at x 640.
    painter.translate(962, 0);
    painter.scale(-1, 1);
    shapes::robot(painter, QRectF(0, 58, 230, 181), palette::red);
    painter.restore();
    shapes::ball(painter, QPointF(640, 160), 66);
}

// Capital letters with a brown extrusion falling down to the right, a white outline and a
// yellow face.
void title_line(QPainter &painter, const QString &text, const QPointF &top_left, qreal cap) {
    // The factor 1.4 is only a starting size; the outline is rescaled below so that its height is
    // exactly `cap`. Weight 0 makes word_path() put the bare outline at (0, 0), so it lands on
    // `top_left`.
    const ink::Word face{text, ink::english(cap * 1.4), palette::yellow, 0};
    QPainterPath path = ink::word_path(face);
    const qreal scale = cap / path.boundingRect().height();
    QTransform to_place;
    to_place.translate(top_left.x(), top_left.y());
    to_place.scale(scale, scale);
    path = to_place.map(path);

    const qreal outline = cap * 0.09;
    QPainterPathStroker stroker;
    // Half of a stroke falls inside the letter, so the width is doubled to show the full outline:
    // 8.28 outside for a cap of 92. Uniting with the path fills the middle.
    stroker.setWidth(outline * 2);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath outer = stroker.createStroke(path).united(path);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::brown);
    const int depth = 12;
    // Copies one unit apart in y merge into a solid side, from an offset of (6, 12) up to (0.5,
    // 1).
    for (int k = depth; k >= 1; --k) {
        painter.drawPath(outer.translated(k * 0.5, k));
    }
    painter.setBrush(palette::white);
    painter.drawPath(outer);
    const QRectF bounds = path.boundingRect();
    QLinearGradient gold(bounds.topLeft(), bounds.bottomLeft());
    gold.setColorAt(0, palette::light_yellow);
    gold.setColorAt(1, palette::yellow);
    painter.setBrush(gold);
    painter.setPen(QPen(palette::yellow, cap * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}

void title(QPainter &painter) {
    title_line(painter, QStringLiteral("AI VEXLO"), QPointF(58, 288), 92);
    title_line(painter, QStringLiteral("CUP"), QPointF(58, 412), 92);
}

// Picks the largest text size at which every column fits its height.
qreal fitting_text_size(const QList<QStringList> &columns, qreal width, qreal height, qreal gap) {
    // Tries 16 down to 9.5 in half steps; if none fits, qFatal ends the program instead of letting
    // text overflow.
    for (qreal px = 16; px > 9; px -= 0.5) {
        bool fits = true;
        for (const QStringList &column : columns) {
            // Starting at minus one gap cancels the gap added after the last item, so four items
            // count three gaps.
            qreal used = -gap;
            for (const QString &item : column) {
                // Font and line spacing must match those used for drawing in instruction_band(),
                // or the measured fit would not hold.
                used += ink::paragraph_height(item, ink::korean(px), width, 1.35) + gap;
            }
            fits = fits && used <= height;
        }
        if (fits) {
            return px;
        }
    }
    qFatal("background: the instructions do not fit their columns");
}

void instruction_band(QPainter &painter) {
    ink::draw_paragraph(painter, texts::say(Text::background_heading), ink::korean(19, true, true),
                        palette::grey, QPointF(59, 549), 900, 1.2);

    const QStringList items = texts::lines(Text::instructions);
    QList<QStringList> columns{{}, {}};
    for (int i = 0; i < items.size(); ++i) {
        columns[i / 4].append(QStringLiteral("%1. %2").arg(i + 1).arg(items[i]));
    }
    const qreal lefts[] = {60, 727};
    const qreal widths[] = {617 - 60, 1276 - 727};
    const qreal top = 585;
    const qreal height = 731 - 585;
    const qreal gap = 6;
    // Measures at the narrower width, 549 against 557, so the wider left column cannot need more
    // height than was checked.
    const qreal px = fitting_text_size(columns, std::min(widths[0], widths[1]), height, gap);
    for (int c = 0; c < 2; ++c) {
        qreal y = top;
        for (const QString &item : columns[c]) {
            y += ink::draw_paragraph(painter, item, ink::korean(px), palette::grey,
                                     QPointF(lefts[c], y), widths[c], 1.35) +
                 gap;
        }
    }
    painter.fillRect(QRectF(682, 588, 1, 140), palette::grey);
}

QImage page_background(const QSize &size) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    turf(painter, QSizeF(size));
    players(painter);
    title(painter);
    instruction_band(painter);
    return image;
}

} // namespace

// save() calls the render function with this size and rejects an image that is not the size times
// the pixel ratio, 2732 by 1536 at ratio 2.
Picture page_background_picture() {
    return {"image", "background.png", {1366, 768}, page_background};
}
