// SPDX-License-Identifier: GPL-3.0-or-later
// Which zones of a soundfont's presets (or instruments) a piece's notes can
// sound, for the subset (sound_font_subset.h): FluidSynth plays a note with
// every zone of the channel's preset whose key and velocity ranges hold the
// note, and within each such zone's instrument with every zone whose ranges
// hold it. A zone no note reaches is left out with what it plays.
#pragma once

#include <map>
#include <vector>

#include "media/sound_font_file.h"
#include "media/sound_font_subset.h"

// The zones kept of each kept header (bag numbers, in font order), and the
// notes that reach each record the kept zones name at the level below: a
// zone passes on those of its header's notes that lie in its ranges.
struct LevelCut {
    std::map<int, std::vector<int>> Zones;
    std::map<int, NoteRange> Below;
};

// Of a header that every note may reach, every zone is kept, as it is.
// Otherwise its global zone (a first zone naming nothing below) and the
// zones its notes reach; a later zone naming nothing below, which FluidSynth
// discards, is left out.
LevelCut CutLevel(const sound_font_file::Level& level, const std::map<int, NoteRange>& kept);
