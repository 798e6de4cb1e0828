/*
 * Translates widget positions in the shipped forms into screen coordinates and cuts the matching
 * parts out of window pictures. Positions are shifted by the top-left corner of the main window as
 * ProgramOnX holds it, so they are right only after its start() has found the window and while
 * that window stays in place.
 */
#include "tests/support/operator.h"

#include "tests/support/form_geometry.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace test_support {

namespace {
QPoint centre_on(const ProgramOnX &program, const QString &form, const QString &widget) {
    return widget_rect_in_form(shipped_form(form), widget).center() +
           program.main_window().geometry.topLeft();
}

} // namespace

QPoint game_page_centre(const ProgramOnX &program, const char *widget) {
    return centre_on(program, QStringLiteral("untitled.ui"), QString::fromLatin1(widget));
}

QRect game_page_rect(const ProgramOnX &program, const char *widget) {
    return widget_rect_in_form(shipped_form(QStringLiteral("untitled.ui")),
                               QString::fromLatin1(widget))
        .translated(program.main_window().geometry.topLeft());
}

QPoint camera_page_centre(const ProgramOnX &program, const char *widget) {
    return centre_on(program, QStringLiteral("untitled3.ui"), QString::fromLatin1(widget));
}

QImage game_page(ProgramOnX &program, const QString &display) {
    // Below the panels, where the page shows only its background.
    program.move_pointer(program.main_window().geometry.topLeft() + QPoint(700, 760));
    return screenshot(display, program.main_window().id);
}

QImage part(const QImage &page, const ProgramOnX &program, const QRect &on_screen) {
    // Undoes the shift to screen coordinates: with the window at (100, 50), a rectangle at (120,
    // 80) is copied from (20, 30) of the picture.
    return page.copy(on_screen.translated(-program.main_window().geometry.topLeft()));
}

QPoint slider_knob(const ProgramOnX &program, const char *slider, int value, int maximum) {
    // The knob is 32 pixels wide with its border and travels the rest of the groove.
    const QRect groove = game_page_rect(program, slider);
    const int travel = groove.width() - 32;
    // Multiplying before dividing keeps the integer result exact to a pixel. For a groove at x 10
    // and 232 wide, travel is 200, and value 128 of 255 gives 10 + 16 + 100 = 126. `maximum` must
    // not be zero.
    return QPoint(groove.x() + 16 + travel * value / maximum, groove.center().y());
}

bool only_the_main_window_shows(const ProgramOnX &program) {
    const QVector<TopLevelWindow> shown = program.windows().visible_top_levels();
    return shown.size() == 1 && shown.first().id == program.main_window().id;
}

} // namespace test_support
