// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the pack's pinyin file (PackLayout::Pinyin): a teacher's file, so
// hostile. It is optional, and nothing in it can stop a game: a file that is
// missing, too large or not a file gives no pinyin, and a line that is not
// UTF-8, holds a control character or is too long to show gives none for
// its item. tesselka-pack check reports all of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/pack_layout.h"

inline constexpr std::uintmax_t MaxPinyinBytes = 1024 * 1024;
// Far more than a row over the target name can show (about 40 letters).
inline constexpr std::size_t MaxPinyinLineBytes = 256;

// Line n - 1 is item n's pinyin, "" where it has none; a UTF-8 mark at the
// start and the CR of CR LF are dropped. Blanks at a line's edges are trimmed.
std::vector<std::string> PinyinLinesOf(std::string_view fileBytes);

// Why a line gives no pinyin, "" when it is fine (empty lines are).
std::string PinyinLineProblem(std::string_view line);

// The pack's pinyin, read from the working directory; empty without a usable file.
std::vector<std::string> ReadPinyinLines();

// Item n's pinyin from the lines, "" when it has none.
std::string PinyinOf(const std::vector<std::string>& lines, std::int32_t item);
