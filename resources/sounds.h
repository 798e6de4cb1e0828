#pragma once

// Registers the compiled-in sounds (:/sound/whistle.wav, goal_horn.wav, countdown_beep.wav,
// final_horn.wav) with Qt's resource system. Like the pictures they live in a static library,
// which nothing pulls into the program unless this runs.
void register_sounds();
