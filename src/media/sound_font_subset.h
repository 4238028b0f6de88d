// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a General MIDI soundfont that one tune needs. The system font
// is a few megabytes and a user's may be 150 MB (MuseScore's, compressed,
// 86 MB that decode to 270 MB), while a tune names a handful
// of its presets; the synth is given a font of those presets only, their
// instruments and their samples, and sounds exactly as with the whole font.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <bitset>
#include <compare>
#include <map>
#include <vector>

#include "media/sound_font_file.h"

// A preset the synth may select on a program change: the channel's bank and
// the program, and whether it happened on the drum channel (whose bank the
// synth always takes as 128).
struct PresetRequest {
    int Bank = 0;
    int Program = 0;
    bool Drums = false;

    auto operator<=>(const PresetRequest&) const = default;
};

// The keys and the velocities a piece's notes may reach a preset with: a
// zone of the preset (or of an instrument it plays) that no such note falls
// in never sounds, so its samples need not be kept. Every key and velocity
// unless told otherwise.
struct NoteRange {
    std::bitset<128> Keys = std::bitset<128>().set();
    std::bitset<128> Velocities = std::bitset<128>().set();

    NoteRange& operator|=(const NoteRange& other) {
        Keys |= other.Keys;
        Velocities |= other.Velocities;
        return *this;
    }
    bool operator==(const NoteRange&) const = default;
};

// The notes each request may sound; a request not named may sound any.
using NotesByPreset = std::map<PresetRequest, NoteRange>;

// The bank the synth's drum channel selects its presets from.
inline constexpr int DrumBank = 128;

// The most preset data (the "pdta" list) read from a font.
using sound_font_file::MostPresetDataBytes;

// The most sample data a subset keeps.
inline constexpr qint64 MostKeptSampleBytes = 64 * 1024 * 1024;

// The most a subset's compressed samples may decode to: the synth decodes
// them all as it loads the subset. MuseScore's font, 270 MB decoded whole,
// gives the sample tune's four presets 55 MB of it (its pianos alone are
// long multisamples); a piece beyond the bound gets the whole font.
inline constexpr qint64 MostDecodedSampleBytes = 128 * 1024 * 1024;

// A complete SoundFont file holding only the presets the synth resolves the
// requests to (with its fallbacks for presets the font lacks), the
// instruments they play and the samples those play, in their original order
// and renumbered. The font is read by offset, only its preset data and the
// kept samples. A SoundFont 3 font (Ogg Vorbis samples, as MuseScore's)
// gives a SoundFont 3 subset, its samples' streams copied as they are, not
// decoded. Empty, meaning "load the whole font", when the font is not a
// SoundFont 2 or 3 file laid out as expected, mixes compressed and
// uncompressed samples, breaks a bound, or has no preset for a request, and
// when nothing is wanted.
//
// Given the notes of each request, a preset's zones (and an instrument's)
// that none of them falls in are left out too, with their samples: a piece
// playing a few keys of a piano keeps a few of its multisamples. A zone is
// kept when one of the keys lies in its key range and one of the velocities
// in its velocity range (ranges read as FluidSynth 2.3 reads them).
QByteArray SoundFontSubset(QIODevice& font, const std::vector<PresetRequest>& wanted, const NotesByPreset& notes = {});
