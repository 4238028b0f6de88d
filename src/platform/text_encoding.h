// SPDX-License-Identifier: GPL-3.0-or-later
// Text in one character set turned into another, through glibc's iconv.
// Qt-free, so the rules core can read a UTF-8 catalogue into the code page
// 936 names it deals with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The whole text converted, or nothing when some byte sequence is not text
// in `from` or some character has no form in `to`.
std::optional<std::string> ConvertExactly(std::string_view text, const char* to, const char* from);

// The text converted as far as it goes: a character that `to` lacks becomes
// '?', and each byte that is not text in `from` becomes `replacement`.
std::string ConvertLeniently(std::string_view text, const char* to, const char* from,
                             std::string_view replacement);

// Valid UTF-8 throughout (an empty text is).
bool IsUtf8(std::string_view text);
