/*
 * Paints the buttons of the game page, the login screen and the dialogs, and lists them as Picture
 * entries. The drawing functions fall into two kinds: bars with a word on them, which go through
 * word_bar_picture or language_bar, and discs with a sign or words on top. They lay out their
 * parts from the picture's size, mostly as fractions of a radius or height, and paint from back to
 * front, so the order of the calls decides what covers what. control_pictures() ties each file
 * name to a size and to one of these functions with its colours and words.
 */
#include "ink.h"
#include "palette.h"
#include "pictures.h"
#include "shapes.h"
#include "texts.h"

#include <QPainter>

namespace {

// The bar fills its picture but for a pixel all round, so its rounded edge is never cut.
QImage word_bar_picture(const QSize &size, const QColor &bar, const QString &word,
                        const QColor &ink_colour, qreal word_height, bool rimmed = false) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    shapes::word_bar(painter, rect, bar, word, ink_colour, word_height);
    if (rimmed) {
        // The white bar sits on white panels; a pale rim keeps its outline visible.
        painter.setPen(QPen(palette::pale_yellow, 3));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path is moved in by half the pen's width of 3. The
        // rim's outer edge then falls on the edge of rect and stays inside the picture.
        const qreal r = rect.height() * 0.3;
        painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), r, r);
    }
    return image;
}

// The round buttons of the page's top row: a disc over its dark yellow shadow, filling the
// picture's width.
void round_button(QPainter &painter, const QSize &size, const QColor &disc) {
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = size.width() / 2.0 - 1;
    // The shadow goes first because the disc must cover most of it. In an 80 x 80 picture r is 39:
    // the shadow has radius 38 around y = 42 and ends at 80, the disc has radius 37 around y = 39
    // and ends at 76, which leaves a crescent of 4 pixels at the foot.
    shapes::disc(painter, c + QPointF(0, 2), r - 1, palette::dark_yellow);
    shapes::disc(painter, c - QPointF(0, 1), r - 2, disc);
}

QImage help_disc(const QSize &size, const QColor &disc, const QColor &mark) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = size.width() / 2.0 - 1;
    round_button(painter, size, disc);
    // The box is centred one pixel above the picture's middle, because round_button lifts its disc
    // by that pixel. Changing the lift there means changing it here and in speaker_disc.
    ink::draw_word(painter, {QStringLiteral("?"), ink::english(120), mark, 9},
                   QRectF(c.x() - r, c.y() - r * 0.5 - 1, 2 * r, r));
    return image;
}

// The sound button: a brown speaker on the help button's white disc, with its sound waves when
// the sound is on and a coral cross when it is muted.
QImage speaker_disc(const QSize &size, bool sound_on) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = size.width() / 2.0 - 1;
    round_button(painter, size, palette::white);
    const qreal u = r / 14; // the speaker is laid out on a grid of fourteenths of the radius
    // Moved left to make room for the waves or the cross on the right, and up by one pixel to sit
    // on the middle of the lifted disc.
    const QPointF centre = c - QPointF(2.4 * u, 1);
    // The outline runs clockwise from the upper left: a small box 3.6 u high at the back, widening
    // to a mouth 10 u high at x = 2.2 u. The round pen adds 0.8 u all round and softens the
    // corners.
    QPolygonF speaker;
    speaker << centre + QPointF(-4.2 * u, -1.8 * u) << centre + QPointF(-1.6 * u, -1.8 * u)
            << centre + QPointF(2.2 * u, -5.0 * u) << centre + QPointF(2.2 * u, 5.0 * u)
            << centre + QPointF(-1.6 * u, 1.8 * u) << centre + QPointF(-4.2 * u, 1.8 * u);
    painter.setPen(QPen(palette::brown, 1.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(palette::brown);
    painter.drawPolygon(speaker);
    painter.setBrush(Qt::NoBrush);
    if (sound_on) {
        for (const qreal radius : {4.6 * u, 7.8 * u}) {
            const QRectF arc(centre.x() + 2.2 * u - radius, centre.y() - radius, 2 * radius,
                             2 * radius);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Each wave thus runs from 45 degrees below to 45 above, around the middle of the
            // speaker's mouth.
            painter.drawArc(arc, -45 * 16, 90 * 16);
        }
    } else {
        painter.setPen(QPen(palette::coral, 1.8 * u, Qt::SolidLine, Qt::RoundCap));
        // The cross takes the place of the waves. Its strokes reach from 4.6 u to 9.4 u, clear of
        // the mouth, whose outline ends at 2.2 u + 0.8 u = 3 u.
        const QPointF cross = centre + QPointF(7.0 * u, 0);
        painter.drawLine(cross + QPointF(-2.4 * u, -2.4 * u), cross + QPointF(2.4 * u, 2.4 * u));
        painter.drawLine(cross + QPointF(-2.4 * u, 2.4 * u), cross + QPointF(2.4 * u, -2.4 * u));
    }
    return image;
}

QImage view_toggle(const QSize &size, const QColor &disc) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    shapes::view_toggle(painter, QRectF(QPointF(0, 0), QSizeF(size)), disc);
    return image;
}

QImage play_disc(const QSize &size, bool with_words) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = size.width() / 2.0 - 1;
    shapes::disc(painter, c, r, palette::yellow);
    // A lighter crown on the disc gives it some volume without leaving the palette.
    QColor crown = palette::light_yellow;
    painter.setPen(QPen(crown, r * 0.05));
    painter.setBrush(Qt::NoBrush);
    // Starts at 40 degrees and spans 100, so it ends at 140 and lies evenly about the top of the
    // disc.
    painter.drawArc(QRectF(c.x() - r * 0.86, c.y() - r * 0.86, r * 1.72, r * 1.72), 40 * 16,
                    100 * 16);
    if (!with_words) {
        return image;
    }
    // White on yellow needs a shadow underneath to read from across the room.
    const struct {
        QString text;
        qreal top;
        qreal height;
    } lines[] = {{texts::say(Text::lets), c.y() - r * 0.48, r * 0.26},
                 {texts::say(Text::play), c.y() - r * 0.1, r * 0.5}};
    for (const auto &line : lines) {
        // For a picture 404 wide r is 201, so the first word is about 52 high and the second about
        // 100, both in boxes 301.5 wide. The corners farthest from the centre, those at the top of
        // the first box, lie 0.89 r away, so both boxes stay within the disc.
        const QRectF box(c.x() - r * 0.75, line.top, r * 1.5, line.height);
        const qreal weight = line.height * 0.2;
        // The same word in dark yellow, lowered by 0.03 r, about 6 pixels here. It must be drawn
        // before the white one, which would otherwise be covered.
        ink::draw_word(painter,
                       {line.text, ink::display(line.height * 2.5), palette::dark_yellow, weight},
                       box.translated(0, r * 0.03));
        ink::draw_word(painter,
                       {line.text, ink::display(line.height * 2.5), palette::white, weight}, box);
    }
    return image;
}

QImage settings_disc(const QSize &size) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    shapes::disc(painter, c, size.width() / 2.0 - 1, palette::settings_green);
    shapes::wrench(painter, c, size.width() * 0.62, palette::wrench_green);
    return image;
}

// The language button: a globe and the name of the language the screen is in, so that
// nothing on it is in the other language.
QImage language_bar(const QSize &size) {
    QImage image = blank_canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    shapes::button_bar(painter, rect, palette::white);
    // The globe and the name are centred on the face, which is the bar without a lip along its
    // foot. At 196 x 56 the lip is 3.78 and the face 50.22 high, so r is about 15 and the name
    // gets a box about 130 wide and 20 high. That box starts 1.6 r right of the globe's centre and
    // ends 0.8 r before the bar's right edge.
    const qreal lip = std::max(2.0, rect.height() * 0.07);
    const QRectF face = rect.adjusted(0, 0, 0, -lip);
    const qreal r = face.height() * 0.3;
    const QPointF globe(face.left() + face.height() * 0.55, face.center().y());
    shapes::globe(painter, globe, r, palette::brown);
    const QRectF words(globe.x() + r * 1.6, face.center().y() - face.height() * 0.2,
                       face.right() - globe.x() - r * 2.4, face.height() * 0.4);
    ink::draw_word(painter,
                   {texts::say(Text::language_name), ink::display(words.height() * 2.5),
                    palette::brown, words.height() * 0.16},
                   words);
    return image;
}

} // namespace

// Pictures that stand for states of one button keep the same size and word height, so that only
// colour, rim or wording differs: Start and Stop, Reset with its hover and confirm pictures, Undo
// with its hover picture. Change such a group together. The words are fetched inside the lambdas,
// hence when a picture is drawn. Entries that end in false are those whose drawing functions here
// ask texts:: for no words.
QList<Picture> control_pictures() {
    using namespace palette;
    return {
        {"image",
         "Start_button.png",
         {331, 130},
         [](const QSize &s) {
             return word_bar_picture(s, green, texts::say(Text::start), white, 46);
         }},
        {"image",
         "Stop_button.png",
         {331, 130},
         [](const QSize &s) {
             return word_bar_picture(s, red, texts::say(Text::stop), white, 46);
         }},
        {"image",
         "Reset_button.png",
         {194, 90},
         [](const QSize &s) {
             return word_bar_picture(s, pale_yellow, texts::say(Text::reset), brown, 30);
         }},
        {"image",
         "hover_Reset_button.png",
         {194, 90},
         [](const QSize &s) {
             return word_bar_picture(s, white, texts::say(Text::reset), brown, 30, true);
         }},
        // RESET asks before it ends the match: the second press within a few seconds resets.
        {"image",
         "Reset_confirm.png",
         {194, 90},
         [](const QSize &s) {
             return word_bar_picture(s, coral, texts::say(Text::reset_question), white, 30);
         }},
        {"image",
         "Undo_button.png",
         {194, 68},
         [](const QSize &s) {
             return word_bar_picture(s, pale_yellow, texts::say(Text::undo_goal), brown, 24);
         }},
        {"image",
         "hover_Undo_button.png",
         {194, 68},
         [](const QSize &s) {
             return word_bar_picture(s, white, texts::say(Text::undo_goal), brown, 24, true);
         }},
        {"image",
         "Help_button.png",
         {80, 80},
         [](const QSize &s) { return help_disc(s, white, brown); },
         false},
        {"image",
         "Help_button_click.png",
         {80, 80},
         [](const QSize &s) { return help_disc(s, dark_yellow, yellow); },
         false},
        {"image",
         "Sound_on.png",
         {80, 80},
         [](const QSize &s) { return speaker_disc(s, true); },
         false},
        {"image",
         "Sound_off.png",
         {80, 80},
         [](const QSize &s) { return speaker_disc(s, false); },
         false},
        {"image",
         "camera_change.png",
         {166, 141},
         [](const QSize &s) { return view_toggle(s, knob_green); },
         false},
        {"image",
         "Change_camera_button.png",
         {166, 141},
         [](const QSize &s) { return view_toggle(s, light_yellow); },
         false},
        {"login", "play_button.png", {404, 404}, [](const QSize &s) { return play_disc(s, true); }},
        {"login",
         QStringLiteral("타원 3.png"),
         {404, 404},
         [](const QSize &s) { return play_disc(s, false); },
         false},
        {"login", "login_button.png", {85, 85}, settings_disc, false},
        {"login", "language.png", {196, 56}, language_bar},
        {"login",
         "login.png",
         {237, 65},
         [](const QSize &s) {
             return word_bar_picture(s, brown, texts::say(Text::login), white, 24);
         }},
        {"dialog",
         "YES.png",
         {146, 56},
         [](const QSize &s) {
             return word_bar_picture(s, green, texts::say(Text::ok), white, 22);
         }},
    };
}
