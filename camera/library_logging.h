#pragma once

// Turns off what FFmpeg and OpenCV would write to standard error, whatever the user's
// debug switches say: their messages can hold the stream address, password included, and
// a damaged stream makes FFmpeg write many lines a second. Safe to call more than once.
void silence_library_logging();
