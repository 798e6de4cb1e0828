#include "ink.h"
#include "palette.h"
#include "pictures.h"
#include "shapes.h"
#include "texts.h"

#include <QPainter>
#include <QRandomGenerator>

namespace {

// Shown in a 439 x 524 dialog, a 616 x 733 picture shrinks to 71 %; word heights below are
// chosen so the smallest still reads at about 30 pixels on screen.

using ink::Word;

Word brown_word(const QString &text, qreal height) {
    return {text, ink::display(height * 2.5), palette::brown, height * 0.16};
}

Word coral_word(const QString &text, qreal height) {
    return {text, ink::display(height * 2.5), palette::coral, height * 0.16};
}

void word_line(QPainter &painter, const Word &word, qreal centre_x, qreal top, qreal height,
               qreal max_width) {
    ink::draw_word(painter, word, QRectF(centre_x - max_width / 2, top, max_width, height));
}

QImage opaque_canvas(const QSize &size, const QColor &ground) {
    QImage image = blank_canvas(size);
    image.fill(ground);
    return image;
}

// "Place the ball in the centre" on one line, the word between asterisks in coral.
void place_the_ball_line(QPainter &painter, const QRectF &box) {
    const qreal h = box.height();
    QList<ink::Word> words;
    const QStringList parts = texts::say(Text::place_the_ball_line).split(QLatin1Char('*'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (!part.isEmpty()) {
            words.append(i % 2 == 1 ? coral_word(part, h) : brown_word(part, h));
        }
    }
    ink::draw_words_in_line(painter, words, box);
}

// The ball just above the centre spot, falling: its shadow waits on the circle.
void ball_dropping(QPainter &painter, const QRectF &patch, qreal radius, qreal height) {
    const QPointF spot(patch.center().x(), patch.top() + patch.height() * 0.91 * 0.5);
    shapes::ground_shadow(painter, spot, radius * 1.1, radius * 0.35);
    const QPointF centre = spot - QPointF(0, height);
    painter.save();
    painter.setPen(QPen(palette::dark_yellow, radius * 0.1, Qt::SolidLine, Qt::RoundCap));
    for (int i = -1; i <= 1; ++i) {
        const qreal x = centre.x() + i * radius * 0.45;
        // The middle streak is the longest, as if the ball had fallen straight down.
        const qreal length = i == 0 ? 0.6 : 0.35;
        painter.drawLine(QPointF(x, centre.y() - radius * 1.3),
                         QPointF(x, centre.y() - radius * (1.3 + length)));
    }
    painter.restore();
    shapes::ball(painter, centre, radius);
}

QImage ball_center(const QSize &size) {
    QImage image = opaque_canvas(size, palette::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal cx = size.width() / 2.0;
    painter.fillRect(QRectF(0, 500, size.width(), size.height() - 500), palette::yellow);
    const QStringList lines = texts::lines(Text::place_the_ball);
    word_line(painter, brown_word(lines[0], 54), cx, 58, 54, 520);
    word_line(painter, brown_word(lines[1], 54), cx, 134, 54, 520);
    word_line(painter, coral_word(lines[2], 84), cx, 214, 84, 520);
    const QRectF patch(cx - 230, 420, 460, 250);
    shapes::field_patch(painter, patch);
    ball_dropping(painter, patch, 50, 118);
    return image;
}

QImage team_scored(const QSize &size, Text team) {
    QImage image = opaque_canvas(size, palette::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal cx = size.width() / 2.0;
    const qreal half = size.height() / 2.0;
    painter.fillRect(QRectF(0, half, size.width(), size.height() - half), palette::yellow);
    // A goal, not the match: "GOAL!" first, then who scored it.
    word_line(painter, coral_word(texts::say(Text::scored), 100), cx, 70, 100, 520);
    word_line(painter, brown_word(texts::say(team), 86), cx, 204, 86, 520);

    const QRectF patch(cx - 190, half + 40, 380, 200);
    shapes::field_patch(painter, patch);
    const QPointF spot(patch.center().x(), patch.top() + patch.height() * 0.91 * 0.5);
    shapes::ground_shadow(painter, spot + QPointF(0, 10), 44, 14);
    shapes::ball(painter, spot - QPointF(0, 26), 38);
    place_the_ball_line(painter, QRectF(30, half + 275, size.width() - 60, 40));
    return image;
}

QImage game_start(const QSize &size) {
    QImage image = opaque_canvas(size, palette::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal cx = size.width() / 2.0;
    const qreal split = 430;
    painter.fillRect(QRectF(0, 0, size.width(), split), palette::yellow);
    // The ground the robot and ball stand on: a strip of lighter yellow.
    painter.fillRect(QRectF(0, split - 70, size.width(), 70), palette::light_yellow);

    shapes::robot(painter, QRectF(40, 150, 300, 237), palette::red);
    shapes::ground_shadow(painter, QPointF(450, 392), 100, 16);
    shapes::ball(painter, QPointF(450, 282), 108);

    word_line(painter, brown_word(texts::say(Text::game), 92), cx, 468, 92, 520);
    word_line(painter, coral_word(texts::say(Text::start), 110), cx, 586, 110, 540);
    return image;
}

// Confetti over the dark red ground, scattered the same way on every run.
void confetti(QPainter &painter, const QRectF &area, const QPainterPath &keep_clear) {
    QRandomGenerator random(20240901);
    const QColor colours[] = {palette::yellow, palette::light_yellow, palette::coral,
                              palette::white};
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const QPointF at(area.left() + random.bounded(area.width()),
                         area.top() + random.bounded(area.height()));
        // Keep the pieces off the beam's edge too, not only out of its inside.
        if (keep_clear.contains(at) ||
            keep_clear.intersects(QRectF(at - QPointF(12, 12), QSizeF(24, 24)))) {
            continue;
        }
        painter.save();
        painter.translate(at);
        painter.rotate(random.bounded(180.0));
        painter.setBrush(colours[i % 4]);
        if (i % 3 == 0) {
            painter.drawEllipse(QPointF(0, 0), 4.5, 4.5);
        } else {
            painter.drawRoundedRect(QRectF(-7, -3, 14, 6), 2, 2);
        }
        painter.restore();
    }
    painter.restore();
}

// `mark` is the number on the trophy, the same in every language.
QImage winner(const QSize &size, Text team, const QString &mark) {
    const qreal band = size.height() - 121; // the YES button's empty white band starts here
    QImage image = opaque_canvas(size, palette::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal cx = size.width() / 2.0;
    painter.fillRect(QRectF(0, 0, size.width(), band), palette::dark_red);

    // A beam of light rising to the top centre, edged in coral, opening into the white band.
    QPainterPath beam;
    beam.moveTo(cx, 26);
    beam.lineTo(cx + 290, band + 2);
    beam.lineTo(cx - 290, band + 2);
    beam.closeSubpath();
    confetti(painter, QRectF(0, 0, size.width(), band - 20), beam);
    painter.save();
    painter.setClipRect(QRectF(0, 0, size.width(), band));
    painter.setPen(QPen(palette::coral, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(palette::white);
    painter.drawPath(beam);
    painter.restore();

    shapes::ground_shadow(painter, QPointF(cx, 372), 110, 12);
    shapes::trophy(painter, QRectF(cx - 96, 118, 192, 250), mark, false);
    word_line(painter, brown_word(texts::say(Text::winner), 60), cx, 398, 60, 360);
    word_line(painter, coral_word(texts::say(team), 66), cx, 486, 66, 400);
    return image;
}

QImage tie(const QSize &size) {
    // The words stay above row 611, where the YES button's empty band begins.
    QImage image = opaque_canvas(size, palette::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal cx = size.width() / 2.0;
    const qreal red_end = 392;
    painter.fillRect(QRectF(0, 0, size.width(), red_end), palette::dark_red);
    QPainterPath clear;
    clear.addEllipse(QPointF(cx, 215), 170, 190);
    confetti(painter, QRectF(0, 0, size.width(), red_end - 20), clear);
    shapes::trophy(painter, QRectF(cx - 110, 60, 220, 286), QString(), true);
    painter.fillRect(QRectF(0, red_end - 16, size.width(), 16), palette::coral);

    word_line(painter, brown_word(texts::say(Text::draw), 84), cx, 422, 84, 400);
    word_line(painter, coral_word(texts::say(Text::both_teams), 46), cx, 534, 46, 540);
    return image;
}

} // namespace

QList<Picture> dialog_pictures() {
    return {
        {"dialog", "ball center.png", {616, 733}, ball_center},
        {"dialog",
         "team1_win.png",
         {616, 733},
         [](const QSize &s) { return team_scored(s, Text::team1); }},
        {"dialog",
         "team2_win.png",
         {616, 733},
         [](const QSize &s) { return team_scored(s, Text::team2); }},
        {"dialog", "gamestart.png", {615, 733}, game_start},
        {"dialog",
         "Team1_winner.png",
         {615, 733},
         [](const QSize &s) { return winner(s, Text::team1, QStringLiteral("1")); }},
        {"dialog",
         "Team2_winner.png",
         {615, 733},
         [](const QSize &s) { return winner(s, Text::team2, QStringLiteral("2")); }},
        {"dialog", "Tie.png", {615, 733}, tie},
    };
}
