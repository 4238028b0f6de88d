// SPDX-License-Identifier: GPL-3.0-or-later
// Lines for the terminal under the locale a Chinese school machine runs,
// zh_CN.GBK: the bytes that arrive are GBK, whole characters only, and
// UTF-8 and the C locale get the text unchanged.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/terminal_text.h"
#include "support/gbk_locale.h"

namespace {

using namespace std::string_literals;

// 读不了文件夹 in code page 936.
const std::string CannotReadFolderGbk = "\xB6\xC1\xB2\xBB\xC1\xCB\xCE\xC4\xBC\xFE\xBC\xD0";

class TerminalText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Locales_.isValid());
        if (!gbk_locale::Compile(Locales_.path().toStdString()))
            GTEST_SKIP() << "localedef could not compile zh_CN.GBK (package locales or its GBK charmap missing)";
        setenv("LOCPATH", Locales_.path().toLocal8Bit().constData(), 1);
        UseLocale(gbk_locale::Name);
    }

    void TearDown() override {
        unsetenv("LOCPATH");
        unsetenv("LC_ALL");
    }

    static void UseLocale(const char* name) { setenv("LC_ALL", name, 1); }

private:
    QTemporaryDir Locales_;
};

TEST_F(TerminalText, ALineUnderGbkArrivesInGbk) {
    EXPECT_EQ(TerminalCharset(), "GBK");
    std::ostringstream terminal;
    WriteTerminalLine(terminal, QStringLiteral("tesselka: 读不了文件夹 😀"));
    EXPECT_EQ(terminal.str(), "tesselka: " + CannotReadFolderGbk + " ?\n");
}

TEST_F(TerminalText, UnderUtf8AndTheCLocaleTheTextIsLeftAlone) {
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        UseLocale(locale);
        EXPECT_FALSE(NeedsConverting(TerminalCharset())) << TerminalCharset();
        std::ostringstream terminal;
        WriteTerminalLine(terminal, QStringLiteral("读不了文件夹"));
        EXPECT_EQ(terminal.str(), "读不了文件夹\n");
    }
}

// What the pack tool prints goes through the stream: a character cut between
// two writes arrives whole, a line at its break, the rest at a flush.
TEST_F(TerminalText, AStreamConvertsWholeCharactersAtEachBreakAndFlush) {
    std::ostringstream terminal;
    {
        const TerminalStream converting(terminal);
        const std::string text = "读不了文件夹";
        terminal << text.substr(0, 4);  // 读 and the first byte of 不
        EXPECT_EQ(terminal.str(), "") << "passed on before a line break or flush";
        terminal << std::flush;
        EXPECT_EQ(terminal.str(), CannotReadFolderGbk.substr(0, 2));
        terminal << text.substr(4) << '\n' << "正在处理照片 " << 12 << '/' << 300;
        EXPECT_EQ(terminal.str(), CannotReadFolderGbk + "\n");
    }
    EXPECT_EQ(terminal.str(), CannotReadFolderGbk + "\n" + "\xD5\xFD\xD4\xDA\xB4\xA6\xC0\xED\xD5\xD5\xC6\xAC 12/300"s)
        << "the end was not passed on when the stream was given back";
}

}  // namespace
