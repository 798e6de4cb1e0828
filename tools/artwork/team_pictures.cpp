/*
 * Lists a left-facing and a right-facing robot picture for each team colour, with render functions
 * that draw only when called. The right one is always derived from the left: it is drawn in full,
 * mirrored and trimmed to the width listed in the table.
 */
#include "palette.h"
#include "pictures.h"
#include "shapes.h"

#include <QPainter>

namespace {

const QSize left_size(270, 213);

QImage left_robot(const QColor &panel) {
    QImage image = blank_canvas(left_size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    shapes::robot(painter, QRectF(QPointF(0, 0), QSizeF(left_size)), panel);
    return image;
}

// Team 2's robot faces the other way. Some right-hand pictures are a column narrower; the
// column dropped is the left picture's empty right edge, so the robot itself is untouched.
QImage right_robot(const QColor &panel, const QSize &size) {
    const QImage mirrored = left_robot(panel).mirrored(true, false);
    // copy counts real pixels while `size` is in picture units, hence the ratio. At ratio 1 a
    // width of 269 starts the copy at 270 - 269 = 1, dropping column 0, which was the right edge
    // before mirroring.
    const int ratio = qRound(mirrored.devicePixelRatio());
    return mirrored.copy(mirrored.width() - size.width() * ratio, 0, size.width() * ratio,
                         size.height() * ratio);
}

} // namespace

QList<Picture> team_pictures() {
    using namespace palette;
    const struct {
        const char *colour_name;
        QColor panel;
        int right_width;
    } teams[] = {{"Orange", team_orange, 269},
                 {"White", team_white, 269},
                 {"Blue", team_blue, 270},
                 {"Green", team_green, 270}};
    QList<Picture> pictures;
    for (const auto &team : teams) {
        // The render functions capture their own copy of the colour because they can run after
        // this function has returned and `teams` is gone.
        const QColor panel = team.panel;
        const QString name = QString::fromLatin1(team.colour_name);
        pictures.append({"image", name + "_tovi_L.png", left_size,
                         [panel](const QSize &) { return left_robot(panel); }, false});
        pictures.append({"image",
                         name + "_tovi_R.png",
                         {team.right_width, 213},
                         [panel](const QSize &s) { return right_robot(panel, s); },
                         false});
    }
    return pictures;
}
