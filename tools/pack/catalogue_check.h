// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue image\0.txt, checked the way a game start reads it.
#pragma once

#include <string>
#include <vector>

#include "check_findings.h"

// Adds the catalogue's findings: the file missing or refused by the game
// start (too large, too short), text that would show as garbage (bytes that
// are not GBK, a UTF-8 file without its byte-order mark, characters GBK
// lacks), empty and repeated names, names wider than the target label.
// Returns the entries a game start would deal with (GBK), none when the
// file cannot be read.
std::vector<std::string> CheckCatalogue(FindingList& findings);

// The width in pixels of a name (GBK bytes) in the window's font.
int NameWidthOnTable(const std::string& gbkName);
