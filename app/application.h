#pragma once

// Starts the program: registers the artwork, reads both forms, builds the window and runs
// the event loop. Returns the process exit status.
int run_application(int argc, char **argv);
