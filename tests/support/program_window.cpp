/*
 * Builds the program's main window inside the test's own process, from the shipped forms and the
 * given camera settings. The constructor clears flags_ before build_main_window() receives them,
 * and the page accessors lead to the pages of that one window.
 */
#include "tests/support/program_window.h"

#include "app/application.h"
#include "camera/sub_window.h"
#include "console/window_class.h"
#include "tests/support/test_support.h"

#include <QLocale>

using namespace test_support;

ProgramWindow::ProgramWindow(const CameraSettings &settings, const PrivatePageMemory *memory) {
    flags_.clear();
    // Memory passed in by the caller is read instead of own_memory_, so a test can decide what the
    // window starts with.
    const StartupInputs inputs{FormFile::read(shipped_form(QStringLiteral("untitled.ui"))),
                               FormFile::read(shipped_form(QStringLiteral("untitled3.ui"))),
                               settings, (memory ? memory : &own_memory_)->read(),
                               // As the program follows the system's locale.
                               language_of(QLocale())};
    window_ = build_main_window(flags_, inputs);
}

ProgramWindow::~ProgramWindow() = default;

SubWindowClass &ProgramWindow::camera_page() const {
    return *window_->camera_page();
}

WindowClass &ProgramWindow::game_page() const {
    return *window_->game_page();
}

CameraSettings camera_at(const QString &host) {
    CameraSettings settings;
    settings.cam_host = host;
    return settings;
}
