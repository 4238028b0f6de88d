// SPDX-License-Identifier: GPL-3.0-or-later
// Which soundfont presets a tune can make the synth select, so that the
// synth need load only those (see sound_font_subset.h).
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

#include "media/sound_font_subset.h"

// Every preset FluidSynth could play a note with while playing a Standard
// MIDI File in the form MidiForPlayer gives (format 0 or 1, up to 128
// tracks), with its default settings: 16 channels, "gs" bank selection,
// channel 10 (index 9) for drums. For each channel that plays a note, that
// is the preset the channel starts with, when a note may come before its
// first program change, and for each program change the program in each
// bank the channel is ever switched to. Sorted, each once; empty for a file
// without notes. Empty (nullopt), meaning "use the whole font", when the
// file holds anything whose effect on the choice is not known here: a system
// exclusive message other than GM System On, a bank select on the drum
// channel, a port other than the first, or bytes that are not MIDI. A track
// cut short is read up to the cut.
std::optional<std::vector<PresetRequest>> PresetsNamedByMidi(const QByteArray& playerForm);

// The same presets, each with the keys and velocities of every note played
// on a channel that can select it (any of that channel's notes may come
// while the preset is selected, as the player's tracks interleave).
std::optional<NotesByPreset> PresetNotesNamedByMidi(const QByteArray& playerForm);
