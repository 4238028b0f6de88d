// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/pack_layout.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Decides whether a name found in an archive or on disk may belong to a content pack.
// IsPackFileName refuses backslashes, lowers the ASCII letters and then tries the fixed names, the
// numbered item files and the help folder in turn. The checks behind it compare exactly, so they
// must be given the lowered name.
std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

std::string Slashed(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return AsciiLower(name);
}

// The page and background names are built by the same functions the program uses, so a change to
// TopicCount or BackgroundCount needs none here.
bool IsFixedName(const std::string& name) {
    using namespace PackLayout;
    for (const char* fixed :
         {Catalogue, Pinyin, Confusions, StartPage, DefaultBackground, RightAnswerClip, WrongAnswerClip, Music, HelpFile})
        if (name == Slashed(fixed)) return true;
    for (int topic = 1; topic <= TopicCount; ++topic)
        if (name == Slashed(TopicPage(topic))) return true;
    for (int item = 1; item <= BackgroundCount; ++item)
        if (name == Slashed(Background(item))) return true;
    return false;
}

// "image/" + prefix + a number from 1 to MostItems without leading zeros + suffix.
bool IsItemName(std::string_view name, std::string_view prefix, std::string_view suffix) {
    const std::string_view head = "image/";
    // Leaves at least one character for the number, which digits.front() below relies on, and
    // keeps prefix and suffix from overlapping.
    if (name.size() <= head.size() + prefix.size() + suffix.size()) return false;
    if (name.substr(0, head.size()) != head || name.substr(head.size(), prefix.size()) != prefix) return false;
    if (name.substr(name.size() - suffix.size()) != suffix) return false;
    const std::string_view digits = name.substr(head.size() + prefix.size(),
                                                name.size() - head.size() - prefix.size() - suffix.size());
    if (digits.size() > 5 || digits.front() == '0') return false;
    std::int32_t item = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), item);
    // The end check refuses "7x", which parses as 7 but stops early; the lower bound refuses "-5",
    // since from_chars accepts a minus sign.
    return error == std::errc() && end == digits.data() + digits.size() && item >= 1 &&
           item <= PackLayout::MostItems;
}

bool IsHelpPart(std::string_view name) {
    using namespace std::string_view_literals;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = name.substr(dot + 1);
    constexpr std::array kinds = {"html"sv, "htm"sv, "css"sv, "png"sv, "jpg"sv, "jpeg"sv, "gif"sv, "bmp"sv};
    return std::find(kinds.begin(), kinds.end(), extension) != kinds.end();
}

// A page, style sheet or picture inside the help's folder, at most
// MostHelpDepth folders deep; every part a plain name.
bool IsHelpName(std::string_view name) {
    const std::string head = std::string(PackLayout::HelpFolder) + "/";
    if (name.substr(0, head.size()) != head) return false;
    name.remove_prefix(head.size());
    // The last pass may only find a file: "a/b/c/x.png" loses one folder in each of three passes
    // and is judged in the fourth, while a fourth folder uses that pass up and ends in false.
    for (int depth = 0; depth <= PackLayout::MostHelpDepth; ++depth) {
        const std::size_t slash = name.find('/');
        if (slash == std::string_view::npos) return IsHelpPart(name);
        const std::string_view folder = name.substr(0, slash);
        // A ".." part could lead out of the help folder.
        if (folder.empty() || folder == "." || folder == "..") return false;
        name.remove_prefix(slash + 1);
    }
    return false;
}

}  // namespace

bool PackLayout::IsPackFileName(std::string_view name) {
    // Needed for help names above all, as IsHelpPart looks only at the dot and the extension and
    // would let a backslash through.
    if (name.find('\\') != std::string_view::npos) return false;
    const std::string lower = AsciiLower(name);
    return IsFixedName(lower) || IsItemName(lower, "", ".jpg") || IsItemName(lower, "a", ".jpg") ||
           IsItemName(lower, "s", ".wav") || IsHelpName(lower);
}
