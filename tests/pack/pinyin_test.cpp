// SPDX-License-Identifier: GPL-3.0-or-later
// The pinyin tesselka-pack guesses for a name, the characters it asks a
// teacher to confirm, the speech that follows a pinyin line, and the name
// list's CSV.
#include <gtest/gtest.h>

#include "name_list.h"
#include "pinyin_guess.h"
#include "spoken_name.h"

namespace {

TEST(Pinyin, GuessesTheNamesAndTheSubjectsWordsOfSeveralReadings) {
    const struct {
        const char* Name;
        const char* Pinyin;
    } cases[] = {
        {"主板", "zhǔ bǎn"},
        // Unihan's usual readings give chù, diào, zhòng, hái, xíng, zhǎng here.
        {"处理器", "chǔ lǐ qì"},
        {"调制解调器", "tiáo zhì jiě tiáo qì"},
        {"重启", "chóng qǐ"},
        {"还原", "huán yuán"},
        {"行距", "háng jù"},
        {"长按", "cháng àn"},
        // Latin letters, full-width ones and digits carry none.
        {"CPU风扇", "fēng shàn"},
        {"ＣＰＵ风扇", "fēng shàn"},
        {"USB3.0接口", "jiē kǒu"},
        {"CPU", ""},
        // A word inside a longer name is still read as the word.
        {"光驱和数据线", "guāng qū hé shù jù xiàn"},
    };
    for (const auto& c : cases) EXPECT_EQ(GuessPinyin(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Pinyin)) << c.Name;
}

TEST(Pinyin, NamesTheCharactersOfSeveralReadings) {
    const std::vector<CharacterReadings> processor = ManyReadingCharacters("处理器");
    ASSERT_EQ(processor.size(), 1u);
    EXPECT_EQ(processor[0].Character, "处");
    EXPECT_TRUE(processor[0].Readings.contains("chǔ") && processor[0].Readings.contains("chù"));
    const std::vector<CharacterReadings> modem = ManyReadingCharacters("调制解调器");
    ASSERT_FALSE(modem.empty());
    EXPECT_EQ(modem[0].Character, "调");  // once, though it is there twice
    EXPECT_EQ(std::count_if(modem.begin(), modem.end(), [](const auto& c) { return c.Character == "调"; }), 1);
    EXPECT_TRUE(ManyReadingCharacters("主板").empty());
    EXPECT_TRUE(ManyReadingCharacters("CPU").empty());
}

TEST(Pinyin, TheMandarinVoiceReadsThePinyinLineWhenItFitsTheName) {
    EXPECT_EQ(SpeechRuns("CPU风扇", "fēng shàn"),
              (std::vector<SpeechRun>{{LetterVoice, "C P U"}, {MandarinVoice, "fēng shàn"}}));
    EXPECT_EQ(SpeechRuns("调制解调器", "tiáo zhì jiě tiáo qì"),
              (std::vector<SpeechRun>{{MandarinVoice, "tiáo zhì jiě tiáo qì"}}));
    EXPECT_EQ(SpeechRuns("USB3.0接口", "jiē kǒu"),
              (std::vector<SpeechRun>{{LetterVoice, "U S B"}, {MandarinVoice, "3.0 jiē kǒu"}}));
    // A line with a syllable too few or glued together: the characters are read.
    EXPECT_EQ(SpeechRuns("主板", "zhǔbǎn"), (std::vector<SpeechRun>{{MandarinVoice, "主板"}}));
    EXPECT_EQ(SpeechRuns("处理器", "chǔ lǐ"), (std::vector<SpeechRun>{{MandarinVoice, "处理器"}}));
    EXPECT_EQ(SpeechRuns("主板", ""), (std::vector<SpeechRun>{{MandarinVoice, "主板"}}));
}

TEST(Pinyin, TheVoiceFollowsACorrectedLine) {
    // Unihan's 重 is zhòng: the characters alone are read so; the corrected
    // line is read as written.
    const QString asCharacters = SpokenPhonemes("重启");
    EXPECT_EQ(SpokenPhonemes("重启", "zhòng qǐ"), asCharacters);
    EXPECT_NE(SpokenPhonemes("重启", "chóng qǐ"), asCharacters);
}

TEST(NameList, ReadsQuotedFieldsAndRowsOfOneOrThreeColumns) {
    const std::vector<QStringList> rows =
        CsvRows("名称,拼音,容易混淆\r\n\"处理器\",chǔ lǐ qì,\"内存条、硬盘\"\r\n\n\"a \"\"b\"\"\",x\nCPU\n");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (QStringList{"处理器", "chǔ lǐ qì", "内存条、硬盘"}));
    EXPECT_EQ(rows[2], (QStringList{"a \"b\"", "x"}));
    EXPECT_EQ(rows[3], QStringList{"CPU"});
}

}  // namespace
