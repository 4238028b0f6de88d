// Which text a catalogue file holds. A file that starts with the UTF-8
// byte-order mark holds UTF-8 text (what a Linux editor saves); any other
// holds code page 936 (GBK), as every catalogue always has. Either way the
// games see GBK names, so they deal, compare and show them alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue_names.h"

inline constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

bool StartsWithUtf8Mark(std::string_view fileBytes);

// The catalogue's lines as they are in the file, without the mark: UTF-8
// bytes after the mark, GBK bytes without one.
std::vector<std::string> CatalogueLines(std::string_view fileBytes);

// The entries the games deal with, in GBK. A UTF-8 line is converted; a
// character that GBK lacks, or a byte that is not UTF-8, becomes '?'. A GBK
// file's bytes are kept as the entries' text, not copied.
CatalogueNames CatalogueNamesOf(std::string fileBytes);
std::vector<std::string> CatalogueEntries(std::string_view fileBytes);
