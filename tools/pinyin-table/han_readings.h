// SPDX-License-Identifier: GPL-3.0-or-later
// The Mandarin readings of the Han characters, from Unicode's Unihan
// database (made at build time by unihan_readings), sorted by code point.
#pragma once

#include <cstddef>

struct HanReading {
    char32_t Code;
    // The usual reading, with tone marks: "chù".
    const char* Usual;
    // Every reading of a modern dictionary, blank-separated ("chǔ chù");
    // empty when the dictionaries do not list the character.
    const char* All;
};

extern const HanReading HanReadings[];
extern const std::size_t HanReadingCount;
