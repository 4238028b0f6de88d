// SPDX-License-Identifier: GPL-3.0-or-later
// Standard MIDI Files as other writers make them, made fit for the player.
// The player (FluidSynth under SDL_mixer) reads plain files of up to 128
// tracks timed in ticks per quarter note; files may also come wrapped in a
// RIFF "RMID" container (what some Windows tools save as .mid), hold up to
// 65,535 tracks, or be timed in SMPTE frames. Such files are turned into the
// one form the player reads; everything here treats the bytes as hostile.
#pragma once

#include <QByteArray>

// A music file larger than this is not read: background music as MIDI takes
// a few hundred kilobytes at most, and the whole file is held in memory.
inline constexpr qint64 MaxMidiBytes = 4 * 1024 * 1024;

// The most tracks the player takes from one file.
inline constexpr int MostTracksPlayed = 128;

// The Standard MIDI File inside a RIFF "RMID" file (its "data" chunk), or
// the bytes themselves when they are not wrapped so. A wrapper that is
// damaged gives back the bytes unchanged, which then fail the layout check.
QByteArray UnwrapRiffMidi(const QByteArray& bytes);

// Whether bytes are laid out as a Standard MIDI File, plain or wrapped: its
// "MThd" header, and every track it announces lying whole inside the bytes.
bool LooksLikeMidi(const QByteArray& bytes);

// The file in the form the player reads: unwrapped, and when it has more
// tracks than the player takes or is timed in SMPTE frames, its tracks merged
// into one, in ticks per quarter note at the same speed. A track damaged
// inside is taken up to the damage, as players do. Empty when the bytes do
// not look like MIDI.
QByteArray MidiForPlayer(const QByteArray& bytes);
