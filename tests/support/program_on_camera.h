#pragma once

#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace test_support {

// The simulated camera and the real program on it, on a test X server, driven by an operator:
// how the tests of the game page begin.
//
//   ProgramOnCamera on_camera(x.display(), {"--host", "127.0.11.7", "--script", "centre"});
//   QVERIFY2(on_camera.open_game_page(), on_camera.failure());
class ProgramOnCamera {
public:
    // `camera_arguments` are the simulator's, its --host among them; the program is pointed
    // at that host.
    ProgramOnCamera(const QString &display, const QStringList &camera_arguments);

    // Starts the camera and the program, plays, and closes the help sheet: the game page
    // with the camera's picture. False, with the reason in failure(), when a step failed.
    bool open_game_page();
    const char *failure() const { return failure_.constData(); }

    CameraSimulator camera;
    ProgramOnX program;
    Operator op;

private:
    QByteArray failure_;
};

} // namespace test_support
