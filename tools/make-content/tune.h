// SPDX-License-Identifier: GPL-3.0-or-later
// The background tune bg.mid: a calm 24-bar piece in C major at 80 beats a
// minute (72 s), composed from the note table in tune.cpp. It ends on the
// dominant so that it flows back into its first bar when it loops.
#pragma once

#include <string>

#include "midi_writer.h"

MidiSong BackgroundTune();

// "E5" -> 76, "F#3" -> 54, "Bb4" -> 70 (middle C is C4 = 60). Raises
// std::invalid_argument for anything else.
uint8_t NoteNumber(const std::string& name);
