// SPDX-License-Identifier: GPL-3.0-or-later
// The pack's pinyin (image\py.txt) and the names whose pinyin a teacher
// should confirm.
#pragma once

#include <string>
#include <vector>

#include "check_findings.h"

// Adds the pinyin file's findings (unreadable, too large, lines that give
// no pinyin, lines for items the catalogue lacks, a line whose syllables do
// not match the name's characters) and, for the teacher to confirm, every
// name with a character a dictionary reads in several ways, with the
// pinyin it has. entries: the catalogue's names (GBK).
void CheckPinyin(FindingList& findings, const std::vector<std::string>& entries);
