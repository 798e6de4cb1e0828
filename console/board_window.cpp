/*
 * Draws the match board with QPainter, from scratch on each repaint. The state's changed signal
 * and show_live_page only ask for an update; paintEvent then reads the current view and works out
 * the layout from the window's size, keeping none of it for the next time. show_on places the
 * window, and F11 goes back through it for the screen the window is on. Showing, hiding, a window
 * state change and a move to another screen all end in placement_changed. The board state is held
 * by reference and must outlive the window.
 */
#include "console/board_window.h"

#include "common/board_state.h"
#include "console/lettering.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

const QColor page_colour(0xFF, 0xF4, 0xC2);
const QColor ink(0x52, 0x25, 0x00);
const QColor panel(0xFF, 0xFF, 0xFF);
// Its size as a window; on a projector it is shown full screen.
const QSize windowed_size(960, 540);

// Minutes are not padded and seconds take two digits, so 125 gives 2:05; a negative time reads
// 0:00.
QString clock_text(int seconds) {
    seconds = qMax(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The game page's robot in the team's colour, facing the field.
QString robot_picture(const QString &colour, int team) {
    QString name = colour;
    name[0] = name[0].toUpper();
    return QStringLiteral(":/image/image/%1_tovi_%2.png")
        .arg(name, team == 1 ? QStringLiteral("L") : QStringLiteral("R"));
}

// Never too small to be read, in the smallest board.
QFont font_of(int pixels, Weight weight = Weight::bold) {
    // The layout passes fractions of a unit, which shrink with the window: at 320 by 180 the unit
    // is 20 and a third of it is already 6. The floor also keeps a zero size from reaching the
    // font.
    return lettering(qMax(6, pixels), weight);
}

} // namespace

BoardWindow::BoardWindow(const BoardState &state, QWidget *parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setWindowTitle(QStringLiteral("AI Vexlo Cup — board"));
    setObjectName(QStringLiteral("board_window"));
    setMinimumSize(320, 180);
    resize(windowed_size);
    // The empty qOverload picks the update() without arguments. It only schedules a paint, so
    // several changes in a row can share one repaint.
    connect(&state_, &BoardState::changed, this, qOverload<>(&QWidget::update));
}

void BoardWindow::show_live_page(const QString &address, const QImage &qr) {
    address_ = address;
    qr_ = qr;
    // The address and the code are not part of the board state, so its changed signal would not
    // bring them to the screen.
    update();
}

QString BoardWindow::phase_words(const BoardState &state) {
    return phase_words(state.view());
}

QString BoardWindow::phase_words(const BoardView &view) {
    switch (view.phase) {
    case BoardPhase::idle:
        return tr("Waiting for the match");
    case BoardPhase::waiting:
        return tr("Waiting for the ball");
    case BoardPhase::kickoff:
        return tr("Kick-off");
    case BoardPhase::playing:
        return tr("Playing");
    case BoardPhase::paused:
        return tr("Paused");
    case BoardPhase::goal:
        return tr("Goal for team %1!").arg(view.scorer);
    case BoardPhase::result:
        if (view.scores[0] == view.scores[1]) {
            return tr("Result: draw");
        }
        // Scores are indexed from 0 while teams are spoken of from 1, so scores of 3 and 1 name
        // team 1. Equal scores have already returned above.
        return tr("Result: team %1 wins").arg(view.scores[0] > view.scores[1] ? 1 : 2);
    }
    // Reached only by a value outside the listed phases; the switch has no default.
    return {};
}

void BoardWindow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), page_colour);
    const BoardView &view = state_.view();
    const int w = width();
    const int h = height();
    // Everything is laid out in parts of the window, so that it reads from the back of a room
    // at any size.
    const int unit = qMin(w / 16, h / 9);
    const int margin = unit / 3;

    painter.setPen(ink);
    painter.setFont(font_of(unit * 2 / 3));
    painter.drawText(QRect(0, margin, w, unit), Qt::AlignCenter, phase_words(state_));

    const int panel_top = margin + unit + margin;
    // The panels end at six tenths of the height, whatever the title took. At 960 by 540 they
    // start at 100 and are 224 high, each 320 wide beside a 240 wide clock.
    const int panel_height = h * 6 / 10 - panel_top;
    const int clock_width = w / 4;
    const int panel_width = (w - clock_width - 4 * margin) / 2;
    for (int team = 0; team < 2; ++team) {
        const QRect box(team == 0 ? margin : w - margin - panel_width, panel_top, panel_width,
                        panel_height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(panel);
        painter.drawRoundedRect(box, unit / 3, unit / 3);
        const QPixmap robot(robot_picture(view.colours[team], team + 1));
        const QRect robot_room(box.x(), box.y() + margin, box.width(), box.height() * 2 / 5);
        // A picture that could not be loaded is null; the panel is then drawn without a robot and
        // the rest keeps its place.
        if (!robot.isNull()) {
            const QSize fitted = robot.size().scaled(robot_room.size(), Qt::KeepAspectRatio);
            QRect at(QPoint(0, 0), fitted);
            at.moveCenter(robot_room.center());
            painter.drawPixmap(at, robot);
        }
        painter.setPen(ink);
        // The team's name, when it has one, between its robot and its score.
        int score_top = robot_room.bottom();
        if (!view.names[team].isEmpty()) {
            const QRect name_room(box.x() + margin, score_top, box.width() - 2 * margin,
                                  unit * 2 / 3);
            // Smaller letters for a long name, down to half the size, before it is cut short.
            int letters = unit / 2;
            // Stops at the first size that fits or at a quarter of the unit, so with a unit of 60
            // it tries 30 down to 15. The elision below handles a name still too wide then.
            while (letters > unit / 4 &&
                   QFontMetrics(font_of(letters)).horizontalAdvance(view.names[team]) >
                       name_room.width()) {
                --letters;
            }
            painter.setFont(font_of(letters));
            painter.drawText(name_room, Qt::AlignCenter,
                             painter.fontMetrics().elidedText(view.names[team], Qt::ElideRight,
                                                              name_room.width()));
            score_top = name_room.bottom();
        }
        // Half the panel, unless the name leaves less. At 960 by 540 that is 112 without a name
        // and 76 with one, since the name moves score_top from 208 to 247.
        painter.setFont(font_of(qMin(box.height() / 2, box.bottom() - score_top)));
        painter.drawText(QRect(box.x(), score_top, box.width(), box.bottom() - score_top),
                         Qt::AlignCenter, QString::number(view.scores[team]));
    }
    painter.setFont(font_of(unit * 3 / 2));
    painter.drawText(
        QRect(margin + panel_width, panel_top, w - 2 * (margin + panel_width), panel_height),
        Qt::AlignCenter, clock_text(view.seconds_left));

    // The last goals along the bottom, newest first.
    const int list_top = panel_top + panel_height + margin;
    // The code takes a square filling the height under the panels, 176 pixels at 960 by 540. With
    // no address it is zero wide and the list gets that room.
    const int qr_side = address_.isEmpty() ? 0 : h - list_top - margin;
    QRect list(margin, list_top, w - 3 * margin - qr_side, h - list_top - margin);
    painter.setFont(font_of(unit / 2, Weight::regular));
    QStringList goals;
    for (const BoardGoal &goal : state_.last_goals()) {
        goals.append(
            tr("Goal: team %1 with %2 left").arg(goal.team).arg(clock_text(goal.seconds_left)));
    }
    // Put ahead of the goals so that it stays in view when the list is longer than its room.
    if (!view.camera_live) {
        goals.prepend(tr("The camera picture is lost"));
    }
    painter.drawText(list, Qt::AlignLeft | Qt::AlignTop, goals.join(QLatin1Char('\n')));

    if (!address_.isEmpty()) {
        const QRect qr_box(w - margin - qr_side, list_top, qr_side, qr_side);
        const int text_height = unit / 2;
        // The address line is cut off the bottom, then the width is reduced to match, because the
        // code must stay square. It is moved back to the right edge afterwards: 146 pixels a side
        // at 960 by 540.
        QRect code = qr_box.adjusted(0, 0, 0, -text_height);
        code.setWidth(code.height());
        code.moveRight(qr_box.right());
        // Sharp modules, or a phone may not read it from the back of the room.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(code, qr_);
        painter.setFont(font_of(unit / 3, Weight::regular));
        painter.drawText(
            QRect(list.x(), qr_box.bottom() - text_height, qr_box.right() - list.x(), text_height),
            Qt::AlignRight | Qt::AlignVCenter, address_);
    }
}

void BoardWindow::show_on(QScreen *screen, bool fullscreen) {
    // The screen is set on the native window before it is shown, or Qt puts it on the first.
    winId();
    windowHandle()->setScreen(screen);
    if (fullscreen) {
        // Filled here too: with no window manager to act on the state, the size is all.
        setGeometry(screen->geometry());
        showFullScreen();
        return;
    }
    // Cut down to the free area of a screen smaller than the usual window size, so that centring
    // cannot push its edges off.
    QRect at(QPoint(0, 0), windowed_size.boundedTo(screen->availableGeometry().size()));
    at.moveCenter(screen->availableGeometry().center());
    showNormal();
    setGeometry(at);
}

void BoardWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F11) {
        show_on(windowHandle()->screen(), !isFullScreen());
        return;
    }
    QWidget::keyPressEvent(event);
}

void BoardWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The native window may not exist before the first show, so the connection is made here. The
    // flag keeps later shows from connecting again and sending the signal twice.
    if (!screen_followed_ && windowHandle()) {
        connect(windowHandle(), &QWindow::screenChanged, this, &BoardWindow::placement_changed);
        screen_followed_ = true;
    }
    emit placement_changed();
}

void BoardWindow::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    emit placement_changed();
}

void BoardWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Covers full screen entered or left by any route, including the window manager, not just F11.
    // It also fires for minimising and maximising.
    if (event->type() == QEvent::WindowStateChange) {
        emit placement_changed();
    }
}
