// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue_reader.h"
#include "game/dealing.h"
#include "platform/file_io.h"

namespace {

using Entries = std::vector<std::string>;
using namespace std::string_literals;

// Code page 936 bytes of a few item names.
const std::string Motherboard = "\xD6\xF7\xB0\xE5";  // 主板
const std::string HardDisk = "\xD3\xB2\xC5\xCC";     // 硬盘
const std::string Ah = "\xB0\xA1";                   // 啊
const std::string Memory = "\xC4\xDA\xB4\xE6";       // 内存

// CR LF counts as one break, and so does a CR or an LF standing alone; a break at the end closes
// the last entry without opening another, and a NUL byte ends the text. So "A\n\rB" gives A, an
// empty entry and B, because only the order CR LF pairs up.
TEST(SplitCatalogueTest, FollowsTheLineBreakRule) {
    struct SplitCase {
        const char* Label;
        // A std::string rather than a C string, since some cases hold a NUL byte with text after
        // it; their s suffix keeps the full length.
        std::string Bytes;
        Entries Expected;
    };
    const std::vector<SplitCase> cases = {
        {"empty file", "", {}},
        {"GBK names with an empty line", Motherboard + "\r\nCPU\r\n\r\n" + HardDisk + "\r\n",
         {Motherboard, "CPU", "", HardDisk}},
        {"CR LF between", "A\r\nB", {"A", "B"}},
        {"CR LF at the end adds nothing", "A\r\nB\r\n", {"A", "B"}},
        {"empty last line", "A\r\n\r\n", {"A", ""}},
        {"LF only", "A\nB\n", {"A", "B"}},
        {"CR only", "A\rB\r", {"A", "B"}},
        {"LF CR is two breaks", "A\n\rB", {"A", "", "B"}},
        {"LF LF is two breaks", "A\n\nB", {"A", "", "B"}},
        {"CR CR LF is two breaks", "A\r\r\nB", {"A", "", "B"}},
        {"lone break", "\r\n", {""}},
        {"blank lines and blanks are kept", "  \r\n A \r\n\t", {"  ", " A ", "\t"}},
        {"text after NUL is ignored", "A\r\nB\0C\r\nD"s, {"A", "B"}},
        {"NUL right after a break", "A\r\n\0B"s, {"A"}},
        {"NUL first", "\0A\r\nB"s, {}},
        {"GBK trail bytes are not breaks", Ah + "\n" + Ah + Ah + "\r" + Memory, {Ah, Ah + Ah, Memory}},
        {"case and bytes kept", "cpu\r\nCPU\r\n\xFF\x80", {"cpu", "CPU", "\xFF\x80"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(CatalogueNames::FromText(std::string(c.Bytes)).ToVector(), c.Expected) << c.Label;
    }
}

// Runs a test inside a fresh temporary directory holding an "image" folder,
// and puts the working directory back afterwards.
class CatalogueFileTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to be noted before the move into the temporary directory below, or TearDown would
        // have nowhere else to go back to.
        savedDirectory_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "tesselka-catalogue-XXXXXX").string();
        // mkdtemp creates the directory and writes its real name over the XXXXXX in place, so the
        // pattern must be a writable string and is read only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        std::filesystem::create_directories(directory_ / "image");
        // The tests name the catalogue by a relative path, so the working directory decides which
        // file is read. It belongs to the whole process, which is why TearDown must restore it.
        std::filesystem::current_path(directory_);
    }

    void TearDown() override {
        // Leave the directory before deleting it; otherwise the process would be left in a
        // directory that no longer exists, and the next SetUp could not ask for its current path.
        std::filesystem::current_path(savedDirectory_);
        std::filesystem::remove_all(directory_);
    }

    static void WriteCatalogue(const std::string& bytes) {
        // Binary mode writes CR and LF bytes as given. Opening truncates an earlier catalogue, and
        // the temporary stream closes at the end of this statement, so the bytes are in the file
        // before the next call reads it.
        std::ofstream("image/0.txt", std::ios::binary) << bytes;
    }

    // Removing a file that is not there just returns false, so this also works before a catalogue
    // has been written.
    static void RemoveCatalogue() { std::filesystem::remove("image/0.txt"); }

    // A game in progress, as the window would have it after some answers.
    static GameState GameInProgress() {
        // The fields agree with each other: names b to f are entries 2 to 6, the used numbers, and
        // the target d is among the dealt names. Score, lifted index and open round are set to
        // non-zero values so that a reset shows.
        GameState state;
        state.Mode = GameMode::Game1;
        state.Catalogue = {"a", "b", "c", "d", "e", "f"};
        state.ItemCount = 6;
        state.DealtNames = {"f", "e", "d", "c", "b"};
        state.TargetName = "d";
        state.UsedNumbers = {2, 3, 4, 5, 6};
        state.LiftedIndex = 4;
        state.RoundActive = true;
        state.RunningScore = 35;
        state.RightCount = 4;
        state.WrongCount = 1;
        return state;
    }

private:
    std::filesystem::path savedDirectory_;
    std::filesystem::path directory_;
};

TEST_F(CatalogueFileTest, StartGameReadsTheCatalogueAfresh) {
    WriteCatalogue(Motherboard + "\r\nCPU\r\n\r\n" + HardDisk + "\r\n" + Memory + "\r\nUSB\r\n");
    GameState state = GameInProgress();
    StartGame(state, GameMode::Game2);
    EXPECT_EQ(state.Mode, GameMode::Game2);
    EXPECT_EQ(state.Catalogue.ToVector(), (Entries{Motherboard, "CPU", "", HardDisk, Memory, "USB"}));
    // The empty third line counts as an item, so the total is 6 and not 5.
    EXPECT_EQ(state.ItemCount, 6);
    EXPECT_EQ(state.RunningScore, 0);
    EXPECT_EQ(state.LiftedIndex, 0);
    EXPECT_FALSE(state.RoundActive);
    // The round's lists and the totals belong to the deal and the run.
    EXPECT_EQ(state.TargetName, "d");
    EXPECT_EQ(state.RightCount, 4);
    EXPECT_EQ(state.WrongCount, 1);

    // A changed file counts from the next game start on.
    WriteCatalogue("1\n2\n3\n4\n5\n6\n7");
    // The last line has no break after it and still counts, which makes 7 the last entry.
    StartGame(state, GameMode::Game1);
    EXPECT_EQ(state.ItemCount, 7);
    EXPECT_EQ(state.Catalogue.back(), "7");
}

// A failed game start changes only the score; the game in progress keeps its
// catalogue, mode and round.
TEST_F(CatalogueFileTest, FailedStartKeepsTheGameInProgress) {
    struct FailureCase {
        const char* Label;
        std::optional<std::string> File;  // nothing: no catalogue file at all
        std::string Message;
    };
    // Messages are compared whole, including the count found. In the NUL case five lines are
    // written, but the text ends after C, so the count is 3.
    const std::vector<FailureCase> cases = {
        {"missing file", std::nullopt, "Cannot open file image\\0.txt"},
        {"empty file", "", "image\\0.txt 只有 0 项，至少需要 5 项"},
        {"three items", "A\r\nB\r\nC\r\n", "image\\0.txt 只有 3 项，至少需要 5 项"},
        {"four items, one empty", "A\r\n\r\nC\r\nD", "image\\0.txt 只有 4 项，至少需要 5 项"},
        {"five items cut by a NUL", "A\nB\nC\0D\nE\n"s, "image\\0.txt 只有 3 项，至少需要 5 项"},
        // Refused unread: a million line breaks would be a million items.
        {"one byte over 1 MiB", std::string(1048577, '\n'),
         "image\\0.txt 有 1048577 字节，最多只能有 1048576 字节（1 MiB）"},
    };
    for (const FailureCase& c : cases) {
        // The file stays in place from one case to the next, so each case must either overwrite it
        // or delete it.
        if (c.File) WriteCatalogue(*c.File); else RemoveCatalogue();
        // A fresh state for each case, with a score of 35; a state carried over would already have
        // the score 0 from the case before, and the check for 0 would prove nothing.
        GameState state = GameInProgress();
        const GameState before = state;
        try {
            StartGame(state, GameMode::Game2);
            // Non-fatal, so the state checks below and the remaining cases still run.
            ADD_FAILURE() << c.Label << ": no error";
        } catch (const ProgramError& error) {
            EXPECT_STREQ(error.what(), c.Message.c_str()) << c.Label;
        }
        EXPECT_EQ(state.RunningScore, 0) << c.Label;
        // The start asked for Game2 while the state holds Game1, so a mode set before the file was
        // accepted would show here.
        EXPECT_EQ(state.Mode, before.Mode) << c.Label;
        EXPECT_EQ(state.Catalogue.ToVector(), before.Catalogue.ToVector()) << c.Label;
        EXPECT_EQ(state.ItemCount, before.ItemCount) << c.Label;
        EXPECT_EQ(state.LiftedIndex, before.LiftedIndex) << c.Label;
        EXPECT_EQ(state.RoundActive, before.RoundActive) << c.Label;
        EXPECT_EQ(state.DealtNames, before.DealtNames) << c.Label;
        EXPECT_EQ(state.TargetName, before.TargetName) << c.Label;
    }
}

// The encodings Notepad's "另存为" offers, each holding the same six names.
// UTF-16 cannot be dealt (read as GBK it ends at its first NUL byte), so it is
// refused saying what it is and how to save it again; the others read alike.
std::string Utf16Catalogue(bool bigEndian) {
    const std::u16string text = u"主板\r\nCPU\r\n内存\r\n硬盘\r\nUSB\r\nA\r\n";
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // Splitting by shift and mask gives the same bytes whatever the byte order of the machine.
        // The C of CPU is 0x0043: high 00, low 43, written as 43 00 in little-endian and 00 43 in
        // big-endian.
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        // The braces make a string of these two characters. With parentheses the first would be
        // taken as a count and the second as the character to repeat.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST_F(CatalogueFileTest, EachEncodingNotepadSavesIsReadOrNamedWithWhatToDo) {
    // The expected names are in GBK bytes for the UTF-8 file too, so reading that one includes a
    // conversion and the dropping of its mark.
    const Entries six = {Motherboard, "CPU", Memory, HardDisk, "USB", "A"};
    const std::vector<std::string> howToSave = {"另存为", "“UTF-8”", "“ANSI”（即 GBK）"};
    const struct {
        const char* Label;
        std::string File;
        Entries Read;                       // empty: refused
        std::vector<std::string> MessageHas;
    } cases[] = {
        {"UTF-16 little-endian (Notepad's Unicode)", Utf16Catalogue(false), {},
         {"image\\0.txt 是 UTF-16 编码的文本", "记事本里叫“Unicode”", "游戏读不了"}},
        {"UTF-16 big-endian", Utf16Catalogue(true), {}, {"UTF-16", "“Unicode big endian”"}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF主板\r\nCPU\r\n内存\r\n硬盘\r\nUSB\r\nA\r\n", six, {}},
        {"GBK (Notepad's ANSI)", Motherboard + "\r\nCPU\r\n" + Memory + "\r\n" + HardDisk + "\r\nUSB\r\nA\r\n", six, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteCatalogue(c.File);
        if (!c.Read.empty()) {
            EXPECT_EQ(ReadCatalogue().ToVector(), c.Read);
            continue;
        }
        try {
            ReadCatalogue();
            ADD_FAILURE() << "no error";
        } catch (const ProgramError& error) {
            const std::string message = error.what();
            // Cut at its first NUL byte, either UTF-16 file would come down to a single entry, and
            // a complaint about too few items would hide the real cause. The encoding has to be
            // recognised before the items are counted.
            EXPECT_EQ(message.find("只有"), std::string::npos) << message;
            for (const std::string& part : c.MessageHas) EXPECT_NE(message.find(part), std::string::npos) << message;
            for (const std::string& part : howToSave) EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
}

// The limits hold exactly: five entries and 1 MiB are enough and allowed,
// one entry fewer or one byte more are not.
TEST_F(CatalogueFileTest, TheLimitsOfSizeHoldExactlyOnBothSides) {
    std::string oneMiB;
    // Each item is three bytes, a digit with CR LF. 349525 items make 1048575 bytes, so the loop
    // adds one more and ends at 1048578; the resize then cuts that last CR LF. What remains is
    // 349526 items, the first 0 and the last 5, hence the "05" expected below.
    for (int i = 0; oneMiB.size() < 1048576; ++i) oneMiB += std::to_string(i % 10) + "\r\n";
    oneMiB.resize(1048576);
    const struct {
        const char* Label;
        std::string File;
        int Items;  // 0: refused
        // The first and last entries joined, to show that neither end of the list was lost; "A "
        // is A followed by the entry of one blank.
        std::string FirstAndLast;
    } cases[] = {
        {"four entries, one empty", "A\r\n\r\nC\r\nD", 0, ""},
        {"five entries, one empty and one blank", "A\r\n\r\nC\r\nD\r\n \r\n", 5, "A "},
        {"exactly 1 MiB", oneMiB, 1048576 / 3 + 1, "05"},
        {"one byte over 1 MiB", oneMiB + "7", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteCatalogue(c.File);
        GameState state;
        if (c.Items == 0) {
            EXPECT_THROW(StartGame(state, GameMode::Game1), ProgramError);
            // A new state has no mode, and a refused first start must leave it so.
            EXPECT_EQ(state.Mode, GameMode::None);
            continue;
        }
        StartGame(state, GameMode::Game1);
        EXPECT_EQ(state.ItemCount, c.Items);
        EXPECT_EQ(state.Mode, GameMode::Game1);
        EXPECT_EQ(std::string(state.Catalogue.front()) + std::string(state.Catalogue.back()), c.FirstAndLast);
    }
}

// After a failed start the game goes on dealing its own items, not empty names.
TEST_F(CatalogueFileTest, DealAfterFailedStartUsesThePreviousCatalogue) {
    WriteCatalogue("A\nB\nC\nD\nE\nF\nG\n");
    GameState state;
    StartGame(state, GameMode::Game1);
    // With the file gone the second start must fail, and the deal below can only draw on the seven
    // names already held in the state.
    RemoveCatalogue();
    EXPECT_THROW(StartGame(state, GameMode::Game2), ProgramError);

    std::vector<std::string> placedNames;
    // DealRound calls this once for each card with slot, picture path and name; only the name
    // matters here.
    DealRound(state, [&](int, const std::string&, const std::string& name) { placedNames.push_back(name); });
    ASSERT_EQ(placedNames.size(), 5u);
    for (const std::string& name : placedNames) {
        // The seven names are one letter each, so a length of 1 rules out an empty name, and the
        // search below rules out a foreign one.
        EXPECT_EQ(name.size(), 1u);
        EXPECT_NE(std::find(state.Catalogue.begin(), state.Catalogue.end(), name), state.Catalogue.end()) << name;
    }
}

TEST_F(CatalogueFileTest, LoadCatalogueSwapsInOnlyAFullList) {
    GameState state = GameInProgress();
    // The fresh directory has no catalogue file yet, so this load fails before there is a list to
    // swap in.
    EXPECT_THROW(LoadCatalogue(state), ProgramError);
    EXPECT_EQ(state.Catalogue.ToVector(), GameInProgress().Catalogue.ToVector());

    // Eight entries ended by CR alone, against six in the state, so a list that was appended to or
    // only partly replaced would not match.
    WriteCatalogue("1\r2\r3\r4\r5\r6\r7\r8\r");
    LoadCatalogue(state);
    EXPECT_EQ(state.Catalogue.ToVector(), (Entries{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

}  // namespace
