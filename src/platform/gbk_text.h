// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogue names are raw code page 936 (GBK) bytes; they are turned into
// text only to be displayed.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Decodes GBK bytes; a byte sequence that is not GBK shows as U+FFFD.
QString FromGbk(std::string_view bytes);
// Encodes text as GBK (characters GBK lacks become '?').
std::string ToGbk(const QString& text);
// Encodes text as GBK, or nothing when some character has no GBK form.
std::optional<std::string> ToGbkExactly(const QString& text);
// Every byte sequence is GBK (an empty text is).
bool IsGbk(std::string_view bytes);
