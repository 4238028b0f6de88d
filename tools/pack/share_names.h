// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a shared pack's entries, checked before anything is written:
// an archive from outside can name any path, and libarchive turns a DOS
// backslash into '/', so "image\..\..\x" arrives as a path escape.
#pragma once

#include <string>
#include <string_view>

// Why an entry's name cannot be a file of the pack, in words for a
// teacher; empty when it can: relative, no empty, "." or ".." parts, no
// ':', backslash or control character, UTF-8, and on the list of names a
// pack may hold (PackLayout::IsPackFileName).
std::string NameProblem(std::string_view name);
// The name with its ASCII letters in lower case, as the program compares
// pack names: two entries of one folded name are one file to the program.
std::string FoldedName(std::string_view name);
// The name as a message may show it: control characters and bytes that are
// not UTF-8 become '?'.
std::string ShownName(std::string_view name);
