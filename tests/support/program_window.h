#pragma once

#include "app/main_stack.h"
#include "camera/camera_settings.h"
#include "common/match_state.h"
#include "tests/support/test_support.h"

#include <memory>

class SubWindowClass;
class WindowClass;

// The program's window built inside the test process from the shipped forms, with the
// camera settings given instead of those of the working directory. Not shown.
class ProgramWindow {
public:
    // The window keeps its settings and match records in `memory`, or in a folder of its own.
    explicit ProgramWindow(const CameraSettings &settings,
                           const test_support::PrivatePageMemory *memory = nullptr);
    ~ProgramWindow();

    MainStack &window() const { return *window_; }
    SubWindowClass &camera_page() const;
    WindowClass &game_page() const;
    GameFlags &flags() { return flags_; }

private:
    test_support::PrivatePageMemory own_memory_;
    GameFlags flags_;
    std::unique_ptr<MainStack> window_;
};

// Settings for a camera at `host` with the default credentials.
CameraSettings camera_at(const QString &host);
