// Short embedded sounds, played asynchronously on one channel of the shared
// audio output: a new sound replaces one that still plays.
#pragma once

#include <string_view>

// Plays the embedded wave "TUI" or "CHU" (the name compared without regard to
// case) from the Qt resources (":/sounds/<NAME>.wav"). Returns at once. A
// sound that cannot be played (unknown name, no audio output) is not
// reported; the result says whether playback started, for tests.
bool PlayEmbeddedSound(std::string_view name);

// Stops a sound that is playing (used when the program ends).
void StopSounds();
