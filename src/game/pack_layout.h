// SPDX-License-Identifier: GPL-3.0-or-later
// Every file a content pack holds, named as the program names it (with a
// backslash: "image\7.jpg"; the platform layer turns it into a path). The
// program and tesselka-pack both take the names from here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PackLayout {

// The catalogue: one item name a line, item n on line n.
inline constexpr const char* Catalogue = "image\\0.txt";

// The pinyin of the names, optional: UTF-8, line n the pinyin of item n
// with tone marks, one blank-separated syllable a Han character ("chǔ lǐ
// qì"; Latin letters carry none). Shown over Game 1's target name with
// --pinyin, and what the spoken names are read from.
inline constexpr const char* Pinyin = "image\\py.txt";

// The items each item is easily confused with, optional: UTF-8, line n
// for item n, the catalogue's line numbers of the others, blank-separated
// ("3 7"); made from a name list's third column for review dealing.
inline constexpr const char* Confusions = "image\\confusions.txt";

// Item n's picture (the first game's card, the second game's target), its
// name card (the second game's card) and its spoken name.
inline std::string ItemPicture(std::int32_t item) { return "image\\" + std::to_string(item) + ".jpg"; }
inline std::string NameCard(std::int32_t item) { return "image\\a" + std::to_string(item) + ".jpg"; }
inline std::string SpokenName(std::int32_t item) { return "image\\s" + std::to_string(item) + ".wav"; }

// The start page, and the ten hardware topics' pages in menu order.
inline constexpr const char* StartPage = "image\\b0.jpg";
inline constexpr int TopicCount = 10;
inline std::string TopicPage(int topic) { return "image\\b" + std::to_string(topic) + ".jpg"; }

// The table's backgrounds: the default one, and those of 背景1 to 背景3,
// whose pictures are numbered the other way round.
inline constexpr const char* DefaultBackground = "image\\bg.jpg";
inline constexpr int BackgroundCount = 3;
inline std::string Background(int item) { return "image\\bg" + std::to_string(BackgroundCount + 1 - item) + ".jpg"; }

// The clips shown after a right and a wrong answer.
inline constexpr const char* RightAnswerClip = "image\\tui.avi";
inline constexpr const char* WrongAnswerClip = "image\\chu.avi";

// The background music, in the pack's own folder.
inline constexpr const char* Music = "bg.mid";

// The help: the compiled file, and the same pages as HTML for the
// program's own view.
inline constexpr const char* HelpFile = "使用帮助.chm";
inline constexpr const char* HelpPages = "使用帮助/index.html";
inline constexpr const char* HelpPagesFolder = "使用帮助";
// The help's own folder: its pages, style sheets and pictures.
inline constexpr const char* HelpFolder = HelpPagesFolder;

// The files every pack holds besides its items and its help: the pages, the
// backgrounds, the clips and the music.
inline std::vector<std::string> CommonFiles() {
    std::vector<std::string> files = {StartPage};
    for (int topic = 1; topic <= TopicCount; ++topic) files.push_back(TopicPage(topic));
    files.push_back(DefaultBackground);
    for (int item = BackgroundCount; item >= 1; --item) files.push_back(Background(item));
    files.insert(files.end(), {RightAnswerClip, WrongAnswerClip, Music});
    return files;
}

// A name as a path inside the pack's folder, with "/" for the backslash.
inline std::string InFolder(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A shared pack names its items 1 to MostItems: a teacher's list holds a
// few dozen, and a file from outside must not name a million files.
inline constexpr std::int32_t MostItems = 10000;
// The help's folder holds at most this many files, this many folders deep.
inline constexpr int MostHelpFiles = 1000;
inline constexpr int MostHelpDepth = 3;
// Every file a pack can hold: the fixed ones, three an item, the help's.
inline constexpr int MostPackFiles = 3 * MostItems + 32 + MostHelpFiles;

// Whether `name` is a file a pack may hold, written as an archive or the
// disk writes it: relative, parts joined with '/', letters in any case (the
// program finds "Image/3.JPG" for "image\3.jpg"). Item numbers run from 1
// to MostItems, written without leading zeros as the program writes them;
// the help's folder holds pages, style sheets and pictures.
bool IsPackFileName(std::string_view name);

}  // namespace PackLayout
