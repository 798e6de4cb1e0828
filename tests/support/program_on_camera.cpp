/*
 * Brings up the simulated camera first, then the program pointed at its host, then has the
 * operator press play and close the help sheet, stopping at the first failure and keeping its
 * reason.
 */
#include "tests/support/program_on_camera.h"

namespace test_support {

ProgramOnCamera::ProgramOnCamera(const QString &display, const QStringList &camera_arguments)
    : camera(camera_arguments), program(display, camera.host()), op(program) {}

bool ProgramOnCamera::open_game_page() {
    if (!camera.start()) {
        failure_ = camera.error_text().toUtf8();
        return false;
    }
    if (!program.start()) {
        failure_ = "the program's window did not appear";
        return false;
    }
    if (!op.press_play() || !op.close_help()) {
        failure_ = op.failure();
        return false;
    }
    return true;
}

} // namespace test_support
