#pragma once

// Registers the compiled-in picture collection with Qt's resource system. The collection lives
// in a static library, so nothing pulls it into the program unless this runs: without it every
// picture path silently resolves to nothing. Safe to call before the application object exists.
void register_artwork();

// Chooses between the collection drawn at its own size and the one drawn at twice it, under
// the same paths, for pages shown enlarged. Pictures already loaded keep theirs until their
// widgets take them again. The first is chosen at start.
void use_large_artwork(bool large);
bool large_artwork_in_use();

// Every widget takes its pictures from the collection again, as after a change of language or
// of the collection in use: Qt keeps the pictures it has loaded, by path.
void take_pictures_again();
