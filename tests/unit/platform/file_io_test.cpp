// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the program's files: the exact name first, else the same path in
// another letter case, as a pack copied from a case-blind file system has it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/file_io.h"

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir_.isValid());
        Previous_ = QDir::currentPath();
        QDir::setCurrent(Dir_.path());
    }
    void TearDown() override { QDir::setCurrent(Previous_); }

    // Writes a file holding its own name, making its folders.
    static void WriteFile(const std::string& path) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder);
        std::ofstream(path, std::ios::binary) << path;
    }

    QTemporaryDir Dir_;
    QString Previous_;
};

TEST_F(FileIoTest, AFileIsFoundInAnyLetterCaseAndTheExactNameWins) {
    struct CaseOfNames {
        const char* Name;
        std::vector<std::string> Files;  // what the pack holds
        std::string ProgramPath;
        std::string Found;
    };
    const std::vector<CaseOfNames> cases = {
        {"exact name", {"image/3.jpg"}, "image\\3.jpg", "image/3.jpg"},
        {"copied from Windows", {"Image/3.JPG"}, "image\\3.jpg", "Image/3.JPG"},
        {"the folder alone in capitals", {"IMAGE/b10.jpg"}, "image\\b10.jpg", "IMAGE/b10.jpg"},
        {"the exact name beside another case", {"image/3.JPG", "image/3.jpg", "Image/3.jpg"}, "image\\3.jpg",
         "image/3.jpg"},
        {"the exact folder beside another case", {"Image/3.jpg", "image/3.JPG"}, "image\\3.jpg", "image/3.JPG"},
        {"two other cases: the first in byte order", {"image/Tui.avi", "image/TUI.AVI"}, "image\\tui.avi",
         "image/TUI.AVI"},
        {"a name at the top", {"BG.MID"}, "bg.mid", "BG.MID"},
        {"no letters to differ", {"使用帮助.chm"}, "使用帮助.chm", "使用帮助.chm"},
        // Not found in any case: the program's own name, which then cannot be opened.
        {"missing", {"image/3.jpg"}, "image\\4.jpg", "image/4.jpg"},
        {"missing folder", {"picture/3.jpg"}, "image\\3.jpg", "image/3.jpg"},
        {"only ASCII letters fold", {"image/ä.jpg"}, "image\\Ä.jpg", "image/Ä.jpg"},
    };
    for (const CaseOfNames& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir pack;
        ASSERT_TRUE(QDir::setCurrent(pack.path()));
        for (const std::string& file : c.Files) WriteFile(file);
        EXPECT_EQ(HostPath(c.ProgramPath), c.Found);
        const FileBytes read = ReadFileUpTo(c.ProgramPath, 1000);
        if (std::filesystem::exists(c.Found)) {
            EXPECT_EQ(read.Result, FileBytes::Outcome::Read);
            EXPECT_EQ(read.Bytes, c.Found);  // the file that holds that name
        } else {
            EXPECT_EQ(read.Result, FileBytes::Outcome::CannotOpen);
        }
    }
}

// What the program shows in messages is its own name, whatever the pack holds.
TEST_F(FileIoTest, SlashPathOnlyTurnsTheSeparator) {
    WriteFile("Image/3.JPG");
    EXPECT_EQ(SlashPath("image\\3.jpg"), "image/3.jpg");
    EXPECT_EQ(CannotOpenFileMessage("image\\3.jpg"), "Cannot open file image\\3.jpg");
}

}  // namespace
