#pragma once

// Throws StartupError, naming DISPLAY, when the program is to run on X11 and no X display
// can be opened there. Qt would otherwise abort with a message that suggests reinstalling
// the program. With another platform plugin chosen (QT_QPA_PLATFORM or -platform), Qt is
// left to judge for itself. Takes the command line that goes to the application object.
void require_display(int argc, char **argv);
