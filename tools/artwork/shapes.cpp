/*
 * Paints the shared motifs with QPainter, working in one of two ways: most shapes take their
 * measures as fractions of the rectangle or radius given, while the robot and the trophy are drawn
 * at fixed coordinates in a design grid that map_grid stretches onto the caller's rectangle.
 * Larger shapes build on smaller ones, as word_bar does on button_bar and view_toggle on disc and
 * spectacles. Depth comes only from paint order, so parts further back have to be drawn first.
 * Shapes that set pen, brush, transform or clip do so between save and restore, but map_grid and
 * the trophy's draw helpers leave their changes behind and count on the calling shape to undo
 * them.
 */
#include "shapes.h"

#include "ink.h"
#include "palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace shapes {
namespace {

QPen round_pen(const QColor &colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Shapes drawn in a fixed design grid are mapped onto the caller's rectangle with this.
void map_grid(QPainter &painter, const QRectF &rect, const QSizeF &grid) {
    // The move comes before the scale, so the rectangle's corner is not itself scaled. Width and
    // height scale separately: a rectangle with other proportions than the grid stretches the
    // shape, and pen widths stretch with it.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / grid.width(), rect.height() / grid.height());
}

} // namespace

void button_bar(QPainter &painter, const QRectF &rect, const QColor &colour) {
    // The lip is 7% of the height but at least 2, so it still shows on low bars: a height of 100
    // gives 7, a height of 20 gives 2 instead of 1.4. The darker bar fills the whole rectangle and
    // the face, shorter by the lip, covers all but its bottom edge.
    const qreal lip = std::max(2.0, rect.height() * 0.07);
    const qreal radius = rect.height() * 0.3;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour.darker(118));
    painter.drawRoundedRect(rect, radius, radius);
    painter.setBrush(colour);
    painter.drawRoundedRect(rect.adjusted(0, 0, 0, -lip), radius, radius);
    painter.restore();
}

void word_bar(QPainter &painter, const QRectF &rect, const QColor &colour, const QString &word,
              const QColor &ink_colour, qreal word_height) {
    button_bar(painter, rect, colour);
    // This has to stay the same formula as in button_bar, or the word is no longer centred on the
    // visible face.
    const qreal lip = std::max(2.0, rect.height() * 0.07);
    const QRectF face = rect.adjusted(0, 0, 0, -lip);
    // A large face scaled down to the word height keeps the letters' proportions exact.
    const ink::Word ink{word, ink::display(word_height * 2.5), ink_colour, word_height * 0.22};
    // The word gets the middle 80% of the face's width, which keeps a tenth free at each side, and
    // a box exactly word_height high around the face's centre line.
    const QRectF box(face.left() + face.width() * 0.1, face.center().y() - word_height / 2,
                     face.width() * 0.8, word_height);
    ink::draw_word(painter, ink, box);
}

void disc(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void triangle(QPainter &painter, const QRectF &rect, bool point_down, qreal corner,
              const QColor &colour) {
    // A round-joined stroke around a smaller triangle gives evenly rounded corners.
    const QRectF inner = rect.adjusted(corner, corner, -corner, -corner);
    // The stroke is twice `corner` wide and so reaches `corner` beyond the inner triangle, back to
    // the edges of `rect`. With a 40 x 30 rectangle and a corner of 5, the inner triangle is 30 x
    // 20 and the pen 10 wide. A corner of half the shorter side or more leaves no inner triangle
    // to stroke around.
    QPolygonF shape;
    if (point_down) {
        shape << inner.topLeft() << inner.topRight() << QPointF(inner.center().x(), inner.bottom());
    } else {
        shape << inner.bottomLeft() << inner.bottomRight()
              << QPointF(inner.center().x(), inner.top());
    }
    painter.save();
    painter.setPen(round_pen(colour, corner * 2));
    painter.setBrush(colour);
    painter.drawPolygon(shape);
    painter.restore();
}

void ground_shadow(QPainter &painter, const QPointF &centre, qreal rx, qreal ry) {
    // Both stops are the same brown and differ only in alpha, 70 and then 0, so the shadow fades
    // out without a visible rim.
    QRadialGradient shade(centre, rx);
    QColor dark = palette::brown;
    dark.setAlpha(70);
    shade.setColorAt(0, dark);
    dark.setAlpha(0);
    shade.setColorAt(1, dark);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    // The gradient is round, so a circle of radius rx is drawn and flattened to ry by the scale;
    // the two moves keep `centre` in place while that happens. For the robot, 13 / 112 squeezes
    // the height to about 0.12. rx must not be zero.
    painter.translate(centre);
    painter.scale(1, ry / rx);
    painter.translate(-centre);
    painter.drawEllipse(centre, rx, rx);
    painter.restore();
}

void ball(QPainter &painter, const QPointF &centre, qreal radius) {
    painter.save();
    // The light sits up and to the left, about 0.53 radii from the centre. The opposite rim is
    // then 1.53 radii away from it, so the gradient's 1.5 radii bring the darkest yellow right at
    // the lower right edge.
    QRadialGradient body(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.5);
    body.setColorAt(0, palette::light_yellow.lighter(115));
    body.setColorAt(0.45, palette::yellow);
    body.setColorAt(1, palette::dark_yellow);
    painter.setPen(round_pen(palette::dark_yellow, std::max(1.0, radius * 0.05)));
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius);

    // Two seams, as on a felt ball, so it reads as a ball and not as a disc.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(round_pen(palette::white, std::max(1.0, radius * 0.07)));
    // The seams belong to two ellipses centred one radius to the left and right of the ball. Each
    // shows only the side facing the ball's centre, so the curves bulge inwards and come closest
    // at 0.4 radii on either side.
    const QRectF left(centre.x() - radius * 1.6, centre.y() - radius, radius * 1.2, radius * 2);
    const QRectF right(centre.x() + radius * 0.4, centre.y() - radius, radius * 1.2, radius * 2);
    // The clip keeps the seams within the ball's outline. It replaces whatever clip the caller had
    // set, and switching clipping off below does not bring that back; the final restore does.
    painter.setClipRegion(
        QRegion(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)).toRect(),
                QRegion::Ellipse));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: -60 to 60
    // is the right side of the left ellipse, 120 to 240 the left side of the right one.
    painter.drawArc(left, -60 * 16, 120 * 16);
    painter.drawArc(right, 120 * 16, 120 * 16);
    painter.setClipping(false);

    // The shine needs no clip: its centre lies about 0.59 radii out and it reaches at most 0.22
    // further, which stays inside the rim.
    QColor shine = palette::white;
    shine.setAlpha(150);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawEllipse(centre + QPointF(-radius * 0.38, -radius * 0.45), radius * 0.22,
                        radius * 0.14);
    painter.restore();
}

void field_patch(QPainter &painter, const QRectF &rect) {
    // The patch is drawn flat in a 400 x 260 grid and tilted into a trapezoid, its near edge
    // a slab of darker turf.
    const QSizeF flat(400, 260);
    const qreal slab = rect.height() * 0.09;
    const qreal inset = rect.width() * 0.12;
    const QRectF top = rect.adjusted(0, 0, 0, -slab);
    QPolygonF square;
    // The corners run top left, top right, bottom right, bottom left, and `tilted` must list them
    // in the same order, since quadToQuad pairs them by position. The far edge is 12% shorter at
    // each end: 304 wide for a patch 400 wide.
    square << QPointF(0, 0) << QPointF(flat.width(), 0) << QPointF(flat.width(), flat.height())
           << QPointF(0, flat.height());
    QPolygonF tilted;
    tilted << QPointF(top.left() + inset, top.top()) << QPointF(top.right() - inset, top.top())
           << top.bottomRight() << top.bottomLeft();
    QTransform tilt;
    QTransform::quadToQuad(square, tilted, tilt);

    painter.save();
    painter.setPen(Qt::NoPen);
    // The slab is drawn before the tilt is set because its points are in the caller's coordinates,
    // not in the flat grid.
    painter.setBrush(palette::turf_shade);
    QPolygonF slab_shape;
    slab_shape << top.bottomLeft() << top.bottomRight() << rect.bottomRight() - QPointF(slab, 0)
               << rect.bottomLeft() + QPointF(slab, 0);
    painter.drawPolygon(slab_shape);

    // Passing true adds the tilt to the transform already on the painter; false would discard the
    // caller's placement. From here on all coordinates are in the 400 x 260 grid, and line widths
    // shrink towards the far edge as well.
    painter.setTransform(tilt, true);
    // Ten stripes of 40 fill the 400 exactly, the even ones light and the odd ones dark. Changing
    // the count or the width means changing both.
    for (int i = 0; i < 10; ++i) {
        painter.setBrush(i % 2 ? palette::turf_dark : palette::turf_light);
        painter.drawRect(QRectF(i * 40, 0, 40, flat.height()));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette::white, 7));
    painter.drawRect(QRectF(16, 16, flat.width() - 32, flat.height() - 32));
    painter.drawLine(QPointF(200, 16), QPointF(200, flat.height() - 16));
    painter.drawEllipse(QPointF(200, 130), 52, 52);
    painter.setBrush(palette::white);
    painter.drawEllipse(QPointF(200, 130), 7, 7);
    painter.restore();
}

void robot(QPainter &painter, const QRectF &rect, const QColor &panel) {
    painter.save();
    // The faces and outlines end at about x = 249 and the shadow at 145 + 112 = 257, which leaves
    // the last columns of the 270 empty. The mirrored team pictures depend on that margin, so
    // nothing should be drawn beyond it.
    map_grid(painter, rect, QSizeF(270, 213));
    const qreal line = 5;
    ground_shadow(painter, QPointF(145, 196), 112, 13);

    painter.setPen(round_pen(palette::brown, line));

    // Top face, seen from slightly above.
    QPolygonF top;
    top << QPointF(38, 26) << QPointF(190, 26) << QPointF(246, 48) << QPointF(96, 48);
    painter.setBrush(palette::white.darker(104));
    painter.drawPolygon(top);

    // Left side: the team's coloured panel.
    QPolygonF side;
    side << QPointF(38, 26) << QPointF(96, 48) << QPointF(96, 186) << QPointF(38, 160);
    painter.setBrush(panel);
    painter.drawPolygon(side);
    QColor panel_shade = panel.darker(112);
    painter.setPen(round_pen(panel_shade, 3));
    painter.drawLine(QPointF(50, 44), QPointF(84, 57));
    painter.drawLine(QPointF(50, 56), QPointF(84, 69));

    // The wheel stands out of the panel, near its bottom.
    painter.setPen(round_pen(palette::brown, line));
    painter.setBrush(palette::brown);
    painter.drawEllipse(QPointF(64, 160), 25, 33);
    painter.setBrush(palette::grey);
    painter.drawEllipse(QPointF(64, 160), 11, 15);
    painter.setBrush(palette::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(64, 160), 4, 5);

    // Front face with its camera-eye screen.
    painter.setPen(round_pen(palette::brown, line));
    painter.setBrush(palette::white);
    painter.drawRoundedRect(QRectF(96, 48, 150, 138), 14, 14);
    painter.setBrush(palette::brown);
    painter.drawRoundedRect(QRectF(116, 70, 110, 64), 18, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::yellow);
    painter.drawEllipse(QPointF(146, 102), 11, 14);
    painter.drawEllipse(QPointF(196, 102), 11, 14);
    painter.setBrush(palette::white);
    painter.drawEllipse(QPointF(149, 97), 3.5, 4.5);
    painter.drawEllipse(QPointF(199, 97), 3.5, 4.5);
    // A white panel colour would vanish on the white front face, so that robot gets a grey stripe
    // instead.
    painter.setPen(round_pen(panel == palette::white ? palette::grey : panel, 6));
    painter.drawLine(QPointF(130, 160), QPointF(212, 160));
    painter.restore();
}

namespace {

// Trophy grid 200 x 260: handles and bowl above row 146, stem and foot below, then the plinth.
QLinearGradient gold_across() {
    // The gradient spans x = 36 to 164, the bowl's full width, in grid coordinates. Stem and foot
    // use it too and so take the shade the bowl has at the same x, as if lit together.
    QLinearGradient gold(36, 0, 164, 0);
    gold.setColorAt(0, palette::light_yellow);
    gold.setColorAt(0.55, palette::yellow);
    gold.setColorAt(1, palette::dark_yellow);
    return gold;
}

void draw_foot(QPainter &painter) {
    painter.setPen(round_pen(palette::dark_gold, 4));
    painter.setBrush(gold_across());
    // The stem runs down to 182 while the foot begins at 180, so the foot covers the stem's lower
    // end and no gap shows. The foot ends at 202, where the plinth starts.
    painter.drawRect(QRectF(89, 146, 22, 36));
    painter.drawRoundedRect(QRectF(58, 180, 84, 22), 6, 6);
}

void draw_bowl(QPainter &painter, const QString &mark) {
    // The handles are whole rings drawn first; the bowl then hides their inner parts and leaves
    // only the outer loops. In a cracked trophy this function runs once for each half, so it must
    // draw the same thing every time.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(round_pen(palette::dark_yellow, 13));
    painter.drawEllipse(QPointF(42, 62), 27, 30);
    painter.drawEllipse(QPointF(158, 62), 27, 30);

    QPainterPath bowl;
    bowl.moveTo(36, 18);
    bowl.lineTo(164, 18);
    bowl.cubicTo(164, 100, 134, 140, 100, 146);
    bowl.cubicTo(66, 140, 36, 100, 36, 18);
    painter.setPen(round_pen(palette::dark_gold, 4));
    painter.setBrush(gold_across());
    painter.drawPath(bowl);

    QColor shine = palette::white;
    shine.setAlpha(120);
    painter.setPen(round_pen(shine, 9));
    painter.drawLine(QPointF(58, 34), QPointF(62, 90));

    // An empty mark leaves the cup plain.
    if (!mark.isEmpty()) {
        ink::draw_word(painter, {mark, ink::english(120), palette::dark_gold, 6},
                       QRectF(70, 38, 60, 66));
    }
}

void draw_plinth(QPainter &painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::red);
    painter.drawRoundedRect(QRectF(40, 202, 120, 56), 6, 6);
    painter.setBrush(palette::coral.lighter(115));
    painter.drawRoundedRect(QRectF(40, 202, 120, 10), 4, 4);
}

} // namespace

void trophy(QPainter &painter, const QRectF &rect, const QString &mark, bool cracked) {
    painter.save();
    map_grid(painter, rect, QSizeF(200, 260));
    // Plinth and foot stay whole in both versions. They come before the bowl so that its lower
    // tip, at row 146, covers the top of the stem.
    draw_plinth(painter);
    draw_foot(painter);
    if (!cracked) {
        draw_bowl(painter, mark);
        painter.restore();
        return;
    }
    // The draw: the bowl breaks along a zig-zag down to the stem and its halves lean apart.
    QPolygonF crack;
    // The crack starts above the rim at 18 and ends below the bowl's tip at 146, so it divides the
    // whole bowl. The outer corners at -60 and 260 lie well beyond the handles, which leaves the
    // zig-zag as the only edge that cuts anything.
    crack << QPointF(100, -10) << QPointF(90, 30) << QPointF(110, 66) << QPointF(92, 104)
          << QPointF(106, 132) << QPointF(100, 150);
    QPainterPath left_side;
    left_side.addPolygon(QPolygonF(crack) << QPointF(-60, 150) << QPointF(-60, -10));
    QPainterPath right_side;
    right_side.addPolygon(QPolygonF(crack) << QPointF(260, 150) << QPointF(260, -10));
    const struct {
        const QPainterPath &clip;
        qreal dx;
        qreal angle;
    } halves[] = {{left_side, -9, -5}, {right_side, 9, 5}};
    for (const auto &half : halves) {
        painter.save();
        // Each half tips over on the top of the stem.
        painter.translate(100 + half.dx, 146);
        painter.rotate(half.angle);
        painter.translate(-100, -146);
        // The clip is set after the transform so that it turns along with its half. The whole bowl
        // is drawn both times and the clip keeps one side, which splits the mark along the same
        // line.
        painter.setClipPath(half.clip);
        draw_bowl(painter, mark);
        painter.restore();
    }
    painter.restore();
}

void spectacles(QPainter &painter, const QRectF &rect, const QColor &colour) {
    // Two lenses of 0.34 and a gap of 0.1 take up 0.78 of the width, which leaves 0.11 at each
    // side for the arms. Lens height plus stroke comes to 0.91 of the height, so the outline stays
    // inside `rect`.
    const qreal line = rect.height() * 0.13;
    const qreal lens_w = rect.width() * 0.34;
    const qreal lens_h = rect.height() * 0.78;
    const qreal gap = rect.width() * 0.1;
    const QPointF c = rect.center();
    const QRectF left(c.x() - gap / 2 - lens_w, c.y() - lens_h / 2, lens_w, lens_h);
    const QRectF right(c.x() + gap / 2, c.y() - lens_h / 2, lens_w, lens_h);
    painter.save();
    QColor glass = colour;
    glass.setAlpha(80);
    painter.setPen(round_pen(colour, line));
    painter.setBrush(glass);
    painter.drawRoundedRect(left, lens_h * 0.38, lens_h * 0.38);
    painter.drawRoundedRect(right, lens_h * 0.38, lens_h * 0.38);
    painter.setBrush(Qt::NoBrush);
    QPainterPath bridge;
    bridge.moveTo(left.right(), c.y() - lens_h * 0.12);
    // The control point lies 0.42 lens heights above the middle, but a quadratic curve goes only
    // halfway to it, so the bridge peaks at 0.27.
    bridge.quadTo(c.x(), c.y() - lens_h * 0.42, right.left(), c.y() - lens_h * 0.12);
    painter.drawPath(bridge);
    // The arms stop half a line width short of the rectangle's sides, so their round caps just
    // touch the edge.
    painter.drawLine(QPointF(left.left(), c.y() - lens_h * 0.2),
                     QPointF(rect.left() + line / 2, c.y() - lens_h * 0.32));
    painter.drawLine(QPointF(right.right(), c.y() - lens_h * 0.2),
                     QPointF(rect.right() - line / 2, c.y() - lens_h * 0.32));
    // A glint on each lens.
    painter.setPen(round_pen(colour, line * 0.6));
    painter.drawLine(left.topLeft() + QPointF(lens_w * 0.28, lens_h * 0.3),
                     left.topLeft() + QPointF(lens_w * 0.42, lens_h * 0.2));
    painter.drawLine(right.topLeft() + QPointF(lens_w * 0.28, lens_h * 0.3),
                     right.topLeft() + QPointF(lens_w * 0.42, lens_h * 0.2));
    painter.restore();
}

void wrench(QPainter &painter, const QPointF &centre, qreal length, const QColor &colour) {
    const qreal L = length;
    QPainterPath body;
    body.addRoundedRect(QRectF(-0.1 * L, -0.3 * L, 0.2 * L, 0.8 * L), 0.1 * L, 0.1 * L);
    QPainterPath head;
    head.addEllipse(QPointF(0, -0.3 * L), 0.24 * L, 0.24 * L);
    QPainterPath jaw;
    jaw.addRect(QRectF(-0.085 * L, -0.62 * L, 0.17 * L, 0.34 * L));
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0.4 * L), 0.045 * L, 0.045 * L);
    // Handle and head are joined before the jaw and the hole are cut; cutting earlier would let
    // the handle fill the hole again. Both are real openings, so the background shows through
    // them.
    const QPainterPath shape = body.united(head).subtracted(jaw).subtracted(hole);
    painter.save();
    // The wrench is built upright with its head at the top and then turned 45 degrees clockwise,
    // so the head points to the upper right. The turn is about a point 0.05 lengths below
    // `centre`, and that point stays where it is.
    painter.translate(centre + QPointF(0, 0.05 * L));
    painter.rotate(45);
    painter.translate(0, -0.05 * L);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(shape);
    painter.restore();
}

void slider(QPainter &painter, const QRectF &groove, qreal position) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::yellow);
    painter.drawRoundedRect(groove, groove.height() / 2, groove.height() / 2);
    // The knob is 2.3 groove heights across and travels between the points where its circle meets
    // the groove's ends. A 200 x 20 groove gives r = 23 and knob centres at 23, 100 and 177 for
    // positions 0, 0.5 and 1. Positions are not clamped, so the caller keeps them within 0 to 1.
    const qreal r = groove.height() * 1.15;
    const QPointF knob(groove.left() + r + (groove.width() - 2 * r) * position,
                       groove.center().y());
    painter.setPen(QPen(palette::white, r * 0.25));
    painter.setBrush(palette::knob_green);
    painter.drawEllipse(knob, r, r);
    painter.restore();
}

void view_toggle(QPainter &painter, const QRectF &rect, const QColor &disc_colour) {
    const QPointF c = rect.center();
    const qreal outer = rect.height() / 2 - 1;
    disc(painter, c, outer, palette::yellow);
    disc(painter, c, outer * 0.8, disc_colour);
    // The spectacles are a little wider than the disc where there is room: a 100 x 80 rectangle
    // gives a disc 78 wide and spectacles 81.9. In an 80 x 80 one the first limit holds them to
    // 78. The disc's size comes from the height alone, so the rectangle should not be narrower
    // than it is high.
    const qreal w = std::min(rect.width() - 2, outer * 2.1);
    spectacles(painter, QRectF(c.x() - w / 2, c.y() - outer * 0.34, w, outer * 0.62),
               palette::white);
}

void caution_mark(QPainter &painter, const QRectF &rect, const QColor &colour, qreal line) {
    painter.save();
    painter.setPen(round_pen(colour, line));
    painter.setBrush(Qt::NoBrush);
    // Half the line width is taken off at each side because the pen paints on both sides of the
    // path; the ring's outer edge then meets `rect`.
    const QRectF ring = rect.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawEllipse(ring);
    const QPointF c = ring.center();
    const qreal h = ring.height();
    painter.setPen(round_pen(colour, line * 1.25));
    // For a ring 100 high and a line of 8, the bar's round cap ends 13 below the centre and the
    // dot begins at 18.6. The gap closes once the line passes about 0.12 of the ring's height.
    painter.drawLine(QPointF(c.x(), c.y() - h * 0.26), QPointF(c.x(), c.y() + h * 0.08));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(c.x(), c.y() + h * 0.25), line * 0.8, line * 0.8);
    painter.restore();
}

void globe(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour) {
    painter.save();
    // The pen straddles the rim, so the globe reaches 1.08 radii from its centre; the caller has
    // to leave room for that.
    painter.setPen(QPen(colour, radius * 0.16, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    // One narrow ellipse gives both curved meridians, left and right of the straight axis.
    painter.drawEllipse(centre, radius * 0.45, radius);
    painter.drawLine(centre - QPointF(radius, 0), centre + QPointF(radius, 0));
    painter.drawLine(centre - QPointF(0, radius), centre + QPointF(0, radius));
    painter.restore();
}

} // namespace shapes
