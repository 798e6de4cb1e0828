// The real program on screens of several sizes: both pages drawn scaled to the window, the
// same in both directions and centred; every control inside the screen and working where it
// is drawn; F11 to full screen and back.
#include "console/audience_controls.h"
#include "console/picture_cover.h"
#include "console/window_class.h"
#include "tests/support/form_geometry.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace test_support;

namespace {

const QSize design(1366, 768);
const QString board_title = QStringLiteral("AI Vexlo Cup — board");

// What a click on a control is seen to do from outside the program.
enum class Effect {
    opens_login,    // the login box opens; Escape closes it
    opens_help,     // the help sheet opens; Escape closes it
    opens_prompt,   // the card asking for the ball comes over the live picture
    closes_prompt,  // RESET, asked and answered: the card goes
    changes_itself, // the control's own picture changes
    changes_score1, // team 1's score changes
    changes_score2,
    changes_clock,   // the minutes change
    changes_seconds, // the seconds change
    opens_board,     // the audience's board opens in a window of its own; closed again
};

struct Control {
    const char *name;
    // Where on the control the click goes, as a fraction of its size.
    double x;
    double y;
    Effect effect;
    // Where the page's code puts the controls it makes itself; the others are in the form.
    QRect made_at = {};
};

// In the order they are clicked: the camera page's, then play, then the game page's.
const Control camera_controls[] = {
    {"language_btn", 0.5, 0.5, Effect::changes_itself},
    {"language_btn", 0.5, 0.5, Effect::changes_itself}, // and back
    {"cam_login_btn", 0.5, 0.5, Effect::opens_login},
    {"cam_start_btn", 0.5, 0.5, Effect::opens_help},
};
const Control game_controls[] = {
    {"team1_up_btn", 0.5, 0.5, Effect::changes_score1},
    // The point just counted by hand, taken back.
    {"undo_btn", 0.5, 0.5, Effect::changes_score1},
    {"team1_up_btn", 0.5, 0.5, Effect::changes_score1},
    {"team1_down_btn", 0.5, 0.5, Effect::changes_score1},
    {"team2_up_btn", 0.5, 0.5, Effect::changes_score2},
    {"team2_down_btn", 0.5, 0.5, Effect::changes_score2},
    // The team's name opens for typing in the caption's place; the next click keeps it.
    {"team1_caption", 0.5, 0.5, Effect::changes_itself},
    {"team2_caption", 0.5, 0.5, Effect::changes_itself},
    {"team1_color_btn", 0.5, 0.5, Effect::changes_itself},
    {"team2_color_btn", 0.5, 0.5, Effect::changes_itself},
    {"change_cam_btn", 0.5, 0.5, Effect::changes_itself},
    {"change_cam_btn", 0.5, 0.5, Effect::changes_itself},
    {"hue_Slider", 0.97, 0.5, Effect::changes_itself},
    {"sat_Slider", 0.03, 0.5, Effect::changes_itself},
    {"val_Slider", 0.97, 0.5, Effect::changes_itself},
    // The up arrow at the right end of the minutes box.
    {"time_min", 0.9, 0.3, Effect::changes_clock},
    {"time_sec", 0.9, 0.3, Effect::changes_seconds},
    {"sound_btn", 0.5, 0.5, Effect::changes_itself, WindowClass::sound_button_place},
    {"board_btn", 0.5, 0.5, Effect::opens_board, AudienceControls::board_button_rect},
    // On from the start, on the program's own address: off, and on again.
    {"live_page_btn", 0.5, 0.5, Effect::changes_itself, AudienceControls::live_button_rect},
    {"live_page_btn", 0.5, 0.5, Effect::changes_itself, AudienceControls::live_button_rect},
    {"help_btn", 0.5, 0.5, Effect::opens_help},
    {"start_btn", 0.5, 0.5, Effect::opens_prompt},
    // Under the card RESET stays in reach and ends it.
    {"reset_btn", 0.5, 0.5, Effect::closes_prompt},
};

// Where the page's design rectangle `rect` is drawn in a window of `window` size: scaled by
// the same factor both ways to fit, and centred.
QRectF drawn(const QRect &rect, const QSize &window) {
    const double scale = std::min(double(window.width()) / design.width(),
                                  double(window.height()) / design.height());
    const QPointF margin((window.width() - design.width() * scale) / 2,
                         (window.height() - design.height() * scale) / 2);
    return QRectF(margin + QPointF(rect.topLeft()) * scale, QSizeF(rect.size()) * scale);
}

// A point in the middle of the margin around the drawn page, when there is one.
std::optional<QPoint> in_margin(const QSize &window) {
    const QRectF page = drawn(QRect(QPoint(0, 0), design), window);
    if (page.top() >= 4) {
        return QPoint(window.width() / 2, int(page.top() / 2));
    }
    if (page.left() >= 4) {
        return QPoint(int(page.left() / 2), window.height() / 2);
    }
    return std::nullopt;
}

// The margin shows the page's own background colour.
bool margin_is(ProgramOnX &program, const QString &display, QRgb colour) {
    const TopLevelWindow window = program.windows().find_titled(QStringLiteral("AI Vexlo Cup"));
    const std::optional<QPoint> at = in_margin(window.geometry.size());
    if (!at) {
        return true;
    }
    const QRgb seen = screenshot(display, window.id).pixel(*at);
    if (qRgb(qRed(seen), qGreen(seen), qBlue(seen)) != colour) {
        qWarning("the margin at %d,%d is #%06x", at->x(), at->y(), seen & 0xFFFFFF);
        return false;
    }
    return true;
}

QRect form_rect(const char *form, const char *name) {
    return widget_rect_in_form(shipped_form(QString::fromLatin1(form)), QString::fromLatin1(name));
}

} // namespace

class ScalingOnXTest : public QObject {
    Q_OBJECT
private slots:
    void pages_fit_and_controls_work_data();
    void pages_fit_and_controls_work();

private:
    bool click_and_check(ProgramOnX &program, const QString &display, const char *form,
                         const Control &control);
};

void ScalingOnXTest::pages_fit_and_controls_work_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024 x 768 projector") << QSize(1024, 768);
    QTest::newRow("1280 x 720") << QSize(1280, 720);
    QTest::newRow("1366 x 768 laptop") << QSize(1366, 768);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

bool ScalingOnXTest::click_and_check(ProgramOnX &program, const QString &display, const char *form,
                                     const Control &control) {
    const TopLevelWindow window = program.windows().find_titled(QStringLiteral("AI Vexlo Cup"));
    const QRectF place =
        drawn(control.made_at.isNull() ? form_rect(form, control.name) : control.made_at,
              window.geometry.size());
    const QRect screen_rect(QPoint(0, 0), window.geometry.size() + QSize(1, 1));
    if (!screen_rect.contains(place.toAlignedRect().translated(window.geometry.topLeft()) &
                              screen_rect)) {
        qWarning("%s is drawn outside the screen", control.name);
        return false;
    }
    const QRect region = place.toAlignedRect();
    QRect watched = region;
    if (control.effect == Effect::changes_score1 || control.effect == Effect::changes_score2) {
        watched = drawn(form_rect(form, control.effect == Effect::changes_score1 ? "team1_num"
                                                                                 : "team2_num"),
                        window.geometry.size())
                      .toAlignedRect();
    } else if (control.effect == Effect::changes_clock ||
               control.effect == Effect::changes_seconds) {
        // The digits, left of the arrows.
        watched = drawn(form_rect(form, control.effect == Effect::changes_clock ? "time_min"
                                                                                : "time_sec"),
                        window.geometry.size())
                      .toAlignedRect()
                      .adjusted(4, 4, -30, -4);
    } else if (control.effect == Effect::opens_prompt || control.effect == Effect::closes_prompt) {
        // The card lies over the live picture, drawn scaled with the page.
        const QRect picture = form_rect(form, "video_label");
        watched = drawn(PictureCover::card_rect(picture.size()).translated(picture.topLeft()),
                        window.geometry.size())
                      .toAlignedRect();
    }
    // The pointer rests off every control before and after, so that no hover look counts.
    const QPoint rest = window.geometry.topLeft() +
                        drawn(QRect(700, 758, 1, 1), window.geometry.size()).center().toPoint();
    program.move_pointer(rest);
    QTest::qWait(200);
    const QImage before = screenshot(display, window.id).copy(watched);
    const QPoint at = window.geometry.topLeft() + QPointF(place.left() + place.width() * control.x,
                                                          place.top() + place.height() * control.y)
                                                      .toPoint();
    program.click(at);
    if (control.effect == Effect::closes_prompt) {
        program.click(at); // RESET asks first
    }
    Operator op(program);
    switch (control.effect) {
    case Effect::opens_login:
    case Effect::opens_help: {
        const QSize size = control.effect == Effect::opens_login ? login_size : help_size;
        // With the keyboard: Escape before that would go to the page beneath.
        if (!op.wait_for_dialog(size)) {
            qWarning("a click on %s opened nothing", control.name);
            return false;
        }
        program.key(QStringLiteral("Escape"));
        return program.wait_until([&] { return only_the_main_window_shows(program); },
                                  step_timeout_ms);
    }
    case Effect::opens_board: {
        TopLevelWindow board;
        if (!program.wait_until(
                [&] {
                    board = program.windows().find_titled(board_title);
                    return board.id != 0;
                },
                step_timeout_ms)) {
            qWarning("a click on %s opened no board", control.name);
            return false;
        }
        // It may lie over the page: closed as its window's close button closes it.
        return program.windows().send_close_request(board.id) &&
               program.wait_until([&] { return only_the_main_window_shows(program); },
                                  step_timeout_ms);
    }
    default:
        program.move_pointer(rest);
        return program.wait_until(
            [&] { return screenshot(display, window.id).copy(watched) != before; },
            step_timeout_ms);
    }
}

void ScalingOnXTest::pages_fit_and_controls_work() {
    QFETCH(QSize, screen);
    XvfbServer server({QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    QVERIFY2(server.is_running(), "no X server could be started on displays :80 to :89");
    // No camera: the controls work without one.
    ProgramOnX program(server.display(), QStringLiteral("127.0.15.1"));
    program.set_environment(QStringLiteral("VEXLO_BOARD_LISTEN"),
                            QStringLiteral("127.0.15.2:9527"));
    QVERIFY(program.start());

    // Opened at the design size, or fitted to a smaller screen.
    const QSize expected =
        screen.width() < design.width() || screen.height() < design.height() ? screen : design;
    QTRY_COMPARE_WITH_TIMEOUT(
        program.windows().find_titled(QStringLiteral("AI Vexlo Cup")).geometry.size(), expected,
        5000);
    QVERIFY(QRect(QPoint(0, 0), screen)
                .contains(program.windows().find_titled(QStringLiteral("AI Vexlo Cup")).geometry));

    // On a screen larger than the page, the page is used full screen, F11 away: the overlay
    // dialogs are centred on the screen, and so over the page.
    const bool larger = screen.width() > design.width() && screen.height() > design.height();
    if (larger) {
        // The window takes the keyboard once it is first drawn; a key before that is lost.
        QVERIFY2(program.wait_until(
                     [&] { return program.windows().has_focus(program.main_window().id); },
                     step_timeout_ms),
                 "the window never took the keyboard");
        program.key(QStringLiteral("F11"));
        QTRY_COMPARE_WITH_TIMEOUT(
            program.windows().find_titled(QStringLiteral("AI Vexlo Cup")).geometry,
            QRect(QPoint(0, 0), screen), 5000);
    }
    // The window may be mapped before it is first drawn.
    QVERIFY(program.wait_until(
        [&] { return margin_is(program, server.display(), qRgb(0xFF, 0xFB, 0xEA)); },
        step_timeout_ms));
    for (const Control &control : camera_controls) {
        QVERIFY2(click_and_check(program, server.display(), "untitled3.ui", control), control.name);
    }
    QVERIFY2(
        program.wait_until([&] { return only_the_main_window_shows(program); }, step_timeout_ms),
        "the help sheet stayed");
    // The game page is drawn a moment after the help sheet goes.
    QVERIFY(program.wait_until(
        [&] { return margin_is(program, server.display(), qRgb(0xFF, 0xF4, 0xC2)); },
        step_timeout_ms));
    for (const Control &control : game_controls) {
        QVERIFY2(click_and_check(program, server.display(), "untitled.ui", control), control.name);
    }

    if (larger) {
        program.key(QStringLiteral("F11"));
        QTRY_COMPARE_WITH_TIMEOUT(
            program.windows().find_titled(QStringLiteral("AI Vexlo Cup")).geometry.size(), expected,
            5000);
    }
    // F11 fills the screen, the page follows, and F11 brings the window back.
    program.key(QStringLiteral("F11"));
    QTRY_COMPARE_WITH_TIMEOUT(
        program.windows().find_titled(QStringLiteral("AI Vexlo Cup")).geometry,
        QRect(QPoint(0, 0), screen), 5000);
    QVERIFY2(click_and_check(program, server.display(), "untitled.ui",
                             {"team1_up_btn", 0.5, 0.5, Effect::changes_score1}),
             "team 1's up button in full screen");
    program.key(QStringLiteral("F11"));
    QTRY_COMPARE_WITH_TIMEOUT(
        program.windows().find_titled(QStringLiteral("AI Vexlo Cup")).geometry.size(), expected,
        5000);
}

QTEST_MAIN(ScalingOnXTest)
#include "test_scaling_on_x.moc"
