// The one audio output of the program, opened on first use and shared by the
// answer sounds and the music device.
#pragma once

// Opens SDL audio and SDL_mixer once (MIDI through FluidSynth with the
// General MIDI soundfont /usr/share/sounds/sf2/TimGM6mb.sf2). Returns whether
// the output is open; a failed open is tried again on the next call.
bool EnsureAudioOutput();

// Whether the output is open now; opens nothing.
bool AudioOutputIsOpen();

// Closes the output if it is open (at program end).
void CloseAudioOutput();
