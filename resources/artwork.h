#pragma once

// Registers the compiled-in picture collection with Qt's resource system. The collection lives
// in a static library, so nothing pulls it into the program unless this runs: without it every
// picture path silently resolves to nothing. Safe to call before the application object exists.
void register_artwork();
