// SPDX-License-Identifier: GPL-3.0-or-later
// What the parts of the pack check share: the list they add findings to
// and the program's texts they quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pack_check.h"

class FindingList {
public:
    void Error(std::string file, std::string text, int line = 0);
    void Warning(std::string file, std::string text, int line = 0);
    void Confirm(std::string file, std::string text, int line = 0);
    std::vector<Finding> Take() { return std::move(Findings_); }

private:
    std::vector<Finding> Findings_;
};

// "image\7.jpg" -> "image/7.jpg", the form a teacher's file manager shows.
std::string PackFileName(std::string_view programPath);

// The quoted text of the program's error box for this error message:
// "“Cannot open file image\7.jpg.”".
std::string QuotedErrorBox(std::string_view message);

// Warns when the pack holds the file only under a name in another letter
// case ("image/3.JPG" for "image\3.jpg", as packs copied from Windows have
// them): the program finds it, but the teacher should know.
void WarnAboutCase(FindingList& findings, std::string_view programPath);

// Whether the pack holds an entry of that name (a file, a folder, a link).
bool PackFileExists(std::string_view programPath);
