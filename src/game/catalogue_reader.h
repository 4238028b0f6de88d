// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the catalogue of items: image\0.txt, one item name a line. The
// file is bounded before it is read, a UTF-8 file (one that starts with the
// byte-order mark a Linux editor writes) is converted to GBK, and the lines
// are split by the catalogue's line-break rule (CatalogueLineSpans). The
// games see GBK names either way, so they deal, compare and show them alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/catalogue_names.h"
#include "game/pack_layout.h"

inline constexpr const char* CataloguePath = PackLayout::Catalogue;

// A deal needs five distinct items, so a shorter catalogue is refused.
inline constexpr std::int32_t CardsPerDeal = 5;

// A catalogue file larger than this is refused unread: a teacher's list of
// parts fills a few kilobytes, and a runaway file must not cost the pupil's
// machine gigabytes at game start.
inline constexpr std::uintmax_t MaxCatalogueBytes = 1024 * 1024;

inline constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// Why a catalogue of `count` entries cannot be played.
std::string TooFewItemsMessage(std::int64_t count);

bool StartsWithUtf8Mark(std::string_view fileBytes);

// Notepad's "Unicode" (UTF-16, little-endian, marked FF FE) and "Unicode big
// endian" (FE FF). Read as GBK such a file ends at its first NUL byte, one
// "item" at most, so it is refused with what it is and how to save it.
enum class Utf16Mark { None, LittleEndian, BigEndian };
Utf16Mark Utf16MarkOf(std::string_view fileBytes);
std::string Utf16CatalogueMessage(Utf16Mark mark);

// The entries the games deal with, in GBK. A GBK file's bytes are kept as
// the entries' text, not copied. A UTF-8 line is converted; a character that
// GBK lacks, or a byte that is not UTF-8, becomes '?'.
CatalogueNames CatalogueNamesOf(std::string fileBytes);

// Reads CataloguePath. A file that cannot be read, is larger than
// MaxCatalogueBytes, is UTF-16 or holds fewer than CardsPerDeal entries
// raises ProgramError.
CatalogueNames ReadCatalogue();
