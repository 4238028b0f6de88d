// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/sound_font_zones.h"

using namespace sound_font_file;

namespace {

constexpr quint16 KeyRange = 43, VelocityRange = 44;

struct ZoneRange {
    std::bitset<128> Keys = std::bitset<128>().set(), Velocities = std::bitset<128>().set();
};

std::bitset<128> Between(int low, int high) {
    std::bitset<128> range;
    for (int i = low; i <= high && i < 128; ++i) range.set(std::size_t(i));
    return range;
}

// As FluidSynth 2.3 reads a zone (fluid_sffile.c, load_pgen and load_igen):
// a key range counts only as the zone's first generator, a velocity range
// only first or right after the key range; any other is discarded, and the
// zone spans every key or velocity.
ZoneRange RangeOf(const Level& level, int bag) {
    ZoneRange range;
    const int first = level.Bags.Word(bag, 0), end = level.Bags.Word(bag + 1, 0);
    for (int g = first; g < end && g < first + 2; ++g) {
        const quint16 oper = level.Generators.Word(g, 0), amount = level.Generators.Word(g, 2);
        const int low = amount & 0xFF, high = amount >> 8;
        if (oper == KeyRange && g == first) range.Keys = Between(low, high);
        else if (oper == VelocityRange) range.Velocities = Between(low, high);
        else break;
    }
    return range;
}

// The records of the level below a zone names: its link generators'
// amounts. FluidSynth plays the first and discards what follows it, but a
// kept zone is copied whole, so every record it names is kept.
std::vector<int> Named(const Level& level, int bag) {
    std::vector<int> named;
    for (int g = level.Bags.Word(bag, 0); g < level.Bags.Word(bag + 1, 0); ++g)
        if (level.Generators.Word(g, 0) == level.Link) named.push_back(level.Generators.Word(g, 2));
    return named;
}

bool EveryNote(const NoteRange& notes) { return notes == NoteRange{}; }

}  // namespace

LevelCut CutLevel(const Level& level, const std::map<int, NoteRange>& kept) {
    LevelCut cut;
    for (const auto& [header, notes] : kept) {
        std::vector<int>& zones = cut.Zones[header];
        for (int bag = level.FirstBag(header); bag < level.FirstBag(header + 1); ++bag) {
            const std::vector<int> below = Named(level, bag);
            const ZoneRange range = RangeOf(level, bag);
            const NoteRange reaching{notes.Keys & range.Keys, notes.Velocities & range.Velocities};
            const bool reached = reaching.Keys.any() && reaching.Velocities.any();
            const bool global = below.empty() && bag == level.FirstBag(header);
            if (!EveryNote(notes) && !global && !(!below.empty() && reached)) continue;
            zones.push_back(bag);
            // A zone kept whole passes on every note, as before any cut.
            const NoteRange passed = EveryNote(notes) ? NoteRange{} : reaching;
            for (const int record : below) {
                auto [at, added] = cut.Below.try_emplace(record, passed);
                if (!added) at->second |= passed;
            }
        }
    }
    return cut;
}
