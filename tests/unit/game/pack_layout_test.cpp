// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "game/pack_layout.h"

namespace {

struct NameCase {
    const char* Name;
    bool Held;
};

// A shared pack is refused for any file the program would never open, so
// both sides of each edge are here: item numbers at the ends of the range,
// the names in another letter case that Windows copies have, and names
// that only look like a pack's.
const NameCase NameCases[] = {
    {"image/0.txt", true},
    {"image/1.jpg", true},
    {"image/a1.jpg", true},
    {"image/s1.wav", true},
    {"image/10000.jpg", true},
    {"image/a10000.jpg", true},
    {"image/10001.jpg", false},
    {"image/s99999999999.wav", false},
    {"image/0.jpg", false},
    {"image/01.jpg", false},
    {"image/a.jpg", false},
    {"image/1.jpeg", false},
    {"image/1.jpg.exe", false},
    {"image/-1.jpg", false},
    {"image/+1.jpg", false},
    {"Image/3.JPG", true},
    {"IMAGE/S3.WAV", true},
    {"image/b0.jpg", true},
    {"image/b10.jpg", true},
    {"image/b11.jpg", false},
    {"image/bg.jpg", true},
    {"image/bg1.jpg", true},
    {"image/bg3.jpg", true},
    {"image/bg4.jpg", false},
    {"image/tui.avi", true},
    {"image/chu.avi", true},
    {"bg.mid", true},
    {"image/bg.mid", false},
    {"使用帮助.chm", true},
    {"使用帮助/index.html", true},
    {"使用帮助/help.css", true},
    {"使用帮助/pictures/cpu.png", true},
    {"使用帮助/a/b/c/page.html", true},
    {"使用帮助/a/b/c/d/page.html", false},
    {"使用帮助/../bg.mid", false},
    {"使用帮助//index.html", false},
    {"使用帮助/run.sh", false},
    {"使用帮助/", false},
    {"image\\1.jpg", false},
    {"/image/1.jpg", false},
    {"./image/1.jpg", false},
    {"image/../image/1.jpg", false},
    {"image/1.jpg/", false},
    {"", false},
    {"tesselka.json", false},
};

TEST(PackLayoutTest, NamesAPackMayHold) {
    for (const NameCase& test : NameCases)
        EXPECT_EQ(PackLayout::IsPackFileName(test.Name), test.Held) << test.Name;
}

// Every name the program itself opens is one a pack may hold.
TEST(PackLayoutTest, EveryFileTheProgramOpensIsOnTheList) {
    auto slashed = [](std::string name) {
        for (char& c : name)
            if (c == '\\') c = '/';
        return name;
    };
    using namespace PackLayout;
    for (std::string name : {std::string(Catalogue), std::string(StartPage), std::string(DefaultBackground),
                             std::string(RightAnswerClip), std::string(WrongAnswerClip), std::string(Music),
                             std::string(HelpFile), std::string(HelpPages), std::string(Pinyin),
                             std::string(Confusions)})
        EXPECT_TRUE(IsPackFileName(slashed(name))) << name;
    for (int topic = 1; topic <= TopicCount; ++topic) EXPECT_TRUE(IsPackFileName(slashed(TopicPage(topic))));
    for (int item = 1; item <= BackgroundCount; ++item) EXPECT_TRUE(IsPackFileName(slashed(Background(item))));
    for (int item : {1, 26, MostItems})
        for (const std::string& name : {ItemPicture(item), NameCard(item), SpokenName(item)})
            EXPECT_TRUE(IsPackFileName(slashed(name))) << name;
}

}  // namespace
