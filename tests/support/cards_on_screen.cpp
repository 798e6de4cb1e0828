#include "tests/support/cards_on_screen.h"

#include "console/picture_cover.h"
#include "resources/artwork.h"
#include "tests/support/operator.h"
#include "tests/support/screenshot.h"

#include <QHash>
#include <QPushButton>
#include <QWidget>

#include <limits>

namespace test_support {

namespace {

const char *const card_pictures[] = {"ball center",  "team1_win",    "team2_win", "gamestart",
                                     "Team1_winner", "Team2_winner", "Tie"};
// Mean difference per pixel, red, green and blue added, below which the screen shows the card:
// a card differs from another by more than a hundred, the live picture from any by more still.
constexpr double same_card = 30;

// The pictures drawn here come from the program's own collection.
void need_artwork() {
    static const bool registered = [] {
        register_artwork();
        return true;
    }();
    Q_UNUSED(registered);
}

QRect upper_part(const QSize &card) {
    return QRect(0, 0, card.width(), card.height() * 3 / 4);
}

} // namespace

double mean_difference(const QImage &a, const QImage &b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return total / (a.width() * a.height());
}

QRect card_rect_on_screen(const ProgramOnX &program) {
    const QRect picture = game_page_rect(program, "video_label");
    return PictureCover::card_rect(picture.size()).translated(picture.topLeft());
}

QImage expected_card(const QString &picture, const QSize &size) {
    // Drawn once for each picture and size: a test that waits for a card compares every look
    // at the screen with all of them, and drawing them again each time would take the
    // processor from the program under test.
    static QHash<QString, QImage> drawn;
    const QString key =
        QStringLiteral("%1 %2x%3").arg(picture).arg(size.width()).arg(size.height());
    const auto found = drawn.constFind(key);
    if (found != drawn.constEnd()) {
        return *found;
    }
    need_artwork();
    QWidget card;
    card.setAttribute(Qt::WA_StyledBackground);
    card.setFixedSize(size);
    card.setStyleSheet(QStringLiteral("border-image: url(:/dialog/image/%1.png);").arg(picture));
    return drawn.insert(key, card.grab().toImage().convertToFormat(QImage::Format_RGB32)).value();
}

QString card_in(const QImage &window, const ProgramOnX &program) {
    const QRect on_screen = card_rect_on_screen(program);
    const QImage shown =
        window.copy(on_screen.translated(-program.main_window().geometry.topLeft()))
            .copy(upper_part(on_screen.size()));
    QString nearest;
    double nearest_difference = std::numeric_limits<double>::max();
    for (const char *name : card_pictures) {
        const QString picture = QString::fromUtf8(name);
        const double difference = mean_difference(
            shown, expected_card(picture, on_screen.size()).copy(upper_part(on_screen.size())));
        if (difference < nearest_difference) {
            nearest_difference = difference;
            nearest = picture;
        }
    }
    return nearest_difference < same_card ? nearest : QString();
}

QString button_picture_on_screen(const ProgramOnX &program, const char *widget,
                                 const QStringList &pictures) {
    need_artwork();
    const QImage window = screenshot(program.display(), program.main_window().id);
    const QRect on_screen = game_page_rect(program, widget);
    // The face alone, inside the rounded corners where the page shows through.
    const QRect face = QRect(QPoint(0, 0), on_screen.size()).adjusted(14, 14, -14, -14);
    const QImage shown =
        window.copy(on_screen.translated(-program.main_window().geometry.topLeft())).copy(face);
    QString nearest;
    double nearest_difference = std::numeric_limits<double>::max();
    for (const QString &picture : pictures) {
        QPushButton button;
        button.setFixedSize(on_screen.size());
        button.setStyleSheet(QStringLiteral("QPushButton{border-image: url(%1);}").arg(picture));
        const QImage drawn =
            button.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(face);
        const double difference = mean_difference(shown, drawn);

        if (difference < nearest_difference) {
            nearest_difference = difference;
            nearest = picture;
        }
    }
    return nearest_difference < same_card ? nearest : QString();
}

QString card_on_screen(const ProgramOnX &program) {
    const QImage window = screenshot(program.display(), program.main_window().id);
    return window.isNull() ? QString() : card_in(window, program);
}

} // namespace test_support
