#pragma once

#include "camera/camera_settings.h"
#include "common/form_file.h"
#include "common/match_state.h"
#include "console/page_memory.h"
#include "resources/language.h"

#include <memory>

class MainStack;

// What start-up reads before the application object exists: the forms from the working
// directory, or else from the installed program's share folder. Throws StartupError.
struct StartupInputs {
    FormFile game_form;
    FormFile camera_form;
    CameraSettings settings;
    PageMemory memory;
    // The language kept from the last run, or else the system's.
    Language language = Language::english;

    static StartupInputs read(CameraSettings settings = CameraSettings::load());
};

// Builds the window with both pages, 1366 x 768 until it is resized, titled, not yet shown.
// Throws StartupError when a form lacks a widget or holds it as another kind.
std::unique_ptr<MainStack> build_main_window(GameFlags &flags, const StartupInputs &inputs);

// Starts the program and runs the event loop. Returns the process exit status.
int run_application(int argc, char **argv);
