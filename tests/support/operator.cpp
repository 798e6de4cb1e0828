#include "tests/support/operator.h"

#include "tests/support/form_geometry.h"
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

bool only_the_main_window_shows(const ProgramOnX &program) {
    const QVector<TopLevelWindow> shown = program.windows().visible_top_levels();
    return shown.size() == 1 && shown.first().id == program.main_window().id;
}

} // namespace test_support
