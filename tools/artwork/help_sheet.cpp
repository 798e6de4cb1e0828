/*
 * Paints the help sheet: a heading, eight numbered instructions, a band that explains four
 * controls, and a row of keys. The sheet is laid out in fixed pixel positions, and only the
 * instructions adapt: help_sheet draws them on scratch images in ever smaller letters until they
 * end above the band, then draws them once more on the real one. draw_item makes this possible by
 * returning the height it used, so each instruction starts where the one before it ended. Pen and
 * brush are shared through the painter and are not restored by the helpers here, so each step sets
 * what it needs.
 */
#include "ink.h"
#include "palette.h"
#include "pictures.h"
#include "shapes.h"
#include "texts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <functional>

namespace {

using Icon = std::function<void(QPainter &, const QRectF &)>;

// The small pictures set into four of the instruction lines.
void field_icon(QPainter &painter, const QRectF &box) {
    shapes::field_patch(painter, box);
}

void settings_icon(QPainter &painter, const QRectF &box) {
    const qreal r = box.height() / 2;
    const QPointF c(box.left() + r, box.center().y());
    shapes::disc(painter, c, r, palette::settings_green);
    shapes::wrench(painter, c, r * 1.45, palette::wrench_green);
}

void start_icon(QPainter &painter, const QRectF &box) {
    shapes::word_bar(painter, box, palette::green, texts::say(Text::start), palette::white,
                     box.height() * 0.38);
}

void ball_icon(QPainter &painter, const QRectF &box) {
    shapes::field_patch(painter, box);
    // In a box 34 high the spot lies 15.5 below the top, and the ball's centre is lifted 4.1 above
    // it. With a radius of 9.2 the ball still stays inside the box.
    const QPointF spot(box.center().x(), box.top() + box.height() * 0.91 * 0.5);
    shapes::ball(painter, spot - QPointF(0, box.height() * 0.12), box.height() * 0.27);
}

// An instruction without a picture leaves icon empty; draw_item tests for that, since calling an
// empty std::function throws. icon_size counts only where icon is set.
struct Item {
    QString text;
    Icon icon;
    QSizeF icon_size;
};

// On a sheet 949 wide these leave a margin of 64 on both sides. They do not follow the sheet's
// size and have to be changed along with it.
const qreal sheet_left = 64;
const qreal sheet_right = 885;
// The instructions start here and end above the band at the foot of the sheet.
const qreal items_top = 100;
const qreal items_bottom = 440;

void number_badge(QPainter &painter, int number, const QPointF &centre) {
    shapes::disc(painter, centre, 13, palette::yellow);
    ink::draw_word(painter, {QString::number(number), ink::english(40), palette::brown, 2.5},
                   QRectF(centre.x() - 8, centre.y() - 7, 16, 14));
}

// Draws one instruction with its badge; returns the height it took.
qreal draw_item(QPainter &painter, int number, const Item &item, qreal top, qreal text_px) {
    const QFont font = ink::korean(text_px);
    const qreal line = text_px * 1.5;
    const qreal text_left = sheet_left + 40;
    const qreal width = sheet_right - text_left;
    number_badge(painter, number, QPointF(sheet_left + 13, top + line / 2));
    qreal end = 0;
    qreal height =
        ink::draw_paragraph(painter, item.text, font, palette::grey,
                            QPointF(text_left, top + (line - text_px * 1.2) / 2), width, 1.5, &end);
    if (item.icon) {
        // The icon goes 14 pixels after the end of the text, level with the middle of its last
        // line. If it would pass the right edge, it moves to a row of its own below the text, and
        // the height grows by the icon's height and 4 pixels.
        const qreal last_line_mid = top + height - line / 2;
        QRectF box(QPointF(end + 14, last_line_mid - item.icon_size.height() / 2), item.icon_size);
        if (box.right() > sheet_right) {
            box.moveTo(text_left, top + height + 4);
            height += item.icon_size.height() + 4;
        }
        item.icon(painter, box);
        // An icon beside the text can be taller than its line: at 18 pixels a line is 27 high, and
        // an icon of 34 reaches 3.5 below it. Without this the next instruction could run into it.
        height = std::max(height, box.bottom() - top);
    }
    return height;
}

// One control in the bottom band: its picture, its caption or name, and what it does.
void band_slider(QPainter &painter, const QRectF &column, const QString &caption,
                 const QString &text, qreal position) {
    ink::draw_word(painter, {caption, ink::display(48), palette::dark_gold, 3},
                   QRectF(column.left(), column.top(), column.width(), 17));
    shapes::slider(painter, QRectF(column.left() + 20, column.top() + 38, column.width() - 40, 10),
                   position);
    ink::draw_paragraph(painter, text, ink::korean(15), palette::grey,
                        QPointF(column.left() + 10, column.top() + 66), column.width() - 20, 1.45);
}

void band_view_toggle(QPainter &painter, const QRectF &column) {
    shapes::view_toggle(painter, QRectF(column.left() + 4, column.top() - 4, 72, 62),
                        palette::knob_green);
    ink::draw_paragraph(painter, texts::say(Text::view_toggle_name), ink::korean(15, true),
                        palette::brown, QPointF(column.left() + 84, column.top() + 2),
                        column.width() - 84, 1.4);
    ink::draw_paragraph(painter, texts::say(Text::view_toggle_text), ink::korean(15), palette::grey,
                        QPointF(column.left() + 4, column.top() + 66), column.width() - 8, 1.45);
}

// The keys of the game page in one row, centred: each key drawn as a key cap, what it does
// beside it.
void key_row(QPainter &painter, const QRectF &row) {
    const QFont font = ink::korean(16, true);
    const QFontMetricsF metrics(font);
    const qreal text_h = 14; // the key's name, its cap fitted round it
    const qreal gap = 36;
    struct Key {
        ink::Word cap;
        qreal cap_w;
        QString does;
        qreal does_w;
    };
    QList<Key> keys;
    qreal total = 0;
    for (const QString &line : texts::lines(Text::keys)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        const ink::Word cap{parts.value(0), ink::english(40), palette::brown, 1.5};
        const QRectF ink_box = ink::word_path(cap).boundingRect();
        // The key's name is scaled to a height of 14, and its width follows in proportion, plus 13
        // on each side. An ink box of 60 x 30 gives 60 * 14 / 30 + 26 = 54. value() yields an
        // empty string where a line has no tab, so such a key just gets no description.
        keys.append({cap, ink_box.width() * text_h / ink_box.height() + 26, parts.value(1),
                     metrics.horizontalAdvance(parts.value(1)) + 2});
        total += keys.last().cap_w + 10 + keys.last().does_w;
    }
    total += gap * (keys.size() - 1);
    qreal x = row.left() + (row.width() - total) / 2;
    for (const Key &key : keys) {
        const QRectF cap_box(x, row.top(), key.cap_w, row.height());
        painter.setPen(QPen(palette::dark_yellow, 2));
        painter.setBrush(palette::white);
        painter.drawRoundedRect(cap_box.adjusted(1, 1, -1, -1), 8, 8);
        ink::draw_word(
            painter, key.cap,
            cap_box.adjusted(13, (row.height() - text_h) / 2, -13, -(row.height() - text_h) / 2));
        ink::draw_paragraph(painter, key.does, font, palette::brown,
                            QPointF(cap_box.right() + 10, row.top() + row.height() / 2 - 9),
                            key.does_w + 4, 1.3);
        x = cap_box.right() + 10 + key.does_w + gap;
    }
}

QImage help_sheet(const QSize &size) {
    QImage image = blank_canvas(size);
    image.fill(palette::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF heading = ink::draw_word(
        painter, {texts::say(Text::help_heading), ink::korean(60, true, true), palette::brown, 0},
        QRectF(0, 30, size.width(), 32));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::yellow);
    painter.drawRoundedRect(QRectF(heading.left(), heading.bottom() + 10, heading.width(), 5), 2.5,
                            2.5);

    const QStringList paragraphs = texts::lines(Text::instructions);
    // Icons belong to instructions by position, so the text needs at least eight lines in this
    // order in every language. Lines past the eighth would not be shown.
    const QList<Item> items = {
        {paragraphs[0], {}, {}},
        {paragraphs[1], field_icon, {62, 34}},
        {paragraphs[2], settings_icon, {34, 34}},
        {paragraphs[3], {}, {}},
        {paragraphs[4], {}, {}},
        {paragraphs[5], start_icon, {92, 34}},
        {paragraphs[6], ball_icon, {62, 34}},
        {paragraphs[7], {}, {}},
    };
    // The largest letters, up to 18 pixels, at which the eight fit above the band; the words
    // of one language take more room than those of another.
    auto draw_items = [&items](QPainter &into, qreal text_px) {
        qreal top = items_top;
        for (int i = 0; i < items.size(); ++i) {
            top += draw_item(into, i + 1, items[i], top, text_px) + 7;
        }
        return top;
    };
    qreal text_px = 18;
    // Heights are known only after drawing, so each size is tried on a fresh scratch image. The
    // sum includes the gap of 7 after the last instruction. Sizes from 18 down to 12.5 are tried;
    // if none fits, the loop ends at 12, which is used untested and checked at the end.
    for (; text_px > 12; text_px -= 0.5) {
        QImage scratch = blank_canvas(size);
        QPainter trial(&scratch);
        if (draw_items(trial, text_px) <= items_bottom) {
            break;
        }
    }
    const qreal top = draw_items(painter, text_px);

    // The band explaining the four controls, then the keys; the sheet's content ends with
    // them at row 652. The strip below is left blank for the dialog's OK button (rows 666 to
    // 705), and the sheet is shown at its own size, so it fits a 1366 x 768 screen with room
    // to spare.
    const QRectF band(28, 448, size.width() - 56, 155);
    key_row(painter, QRectF(band.left() + 12, band.bottom() + 14, band.width() - 24, 34));
    // key_row leaves its own pen and brush on the painter, and the band needs neither.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::pale_yellow);
    painter.drawRoundedRect(band, 22, 22);
    // Four equal columns inside margins of 20: (893 - 40) / 4 = 213.25. The first holds the view
    // toggle, and each slider moves the column on by one width.
    const qreal column_w = (band.width() - 40) / 4;
    QRectF column(band.left() + 20, band.top() + 22, column_w, band.height() - 30);
    band_view_toggle(painter, column);
    const struct {
        Text caption;
        Text text;
        qreal position;
    } sliders[] = {{Text::hue, Text::hue_text, 0.55},
                   {Text::saturation, Text::saturation_text, 0.6},
                   {Text::brightness, Text::brightness_text, 0.6}};
    for (const auto &slider : sliders) {
        column.translate(column_w, 0);
        band_slider(painter, column.adjusted(8, 0, -8, 0), texts::say(slider.caption),
                    texts::say(slider.text), slider.position);
    }
    // Catches the case where even the smallest letters are too large. It only warns; the sheet is
    // still returned, with the band painted over whatever runs into it.
    if (top > items_bottom) {
        qWarning("help sheet: the instructions run into the band (%g)", top);
    }
    return image;
}

} // namespace

Picture help_sheet_picture() {
    return {"dialog", QStringLiteral("K_안내문.png"), {949, 718}, help_sheet};
}
