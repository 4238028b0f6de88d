// SPDX-License-Identifier: GPL-3.0-or-later
// Lines for the terminal, in the character set of its locale. Our text is
// UTF-8 throughout, but a school's machine may run under LANG=zh_CN.GBK,
// where a terminal shows UTF-8 bytes as garbage. Used by the program for its
// start-up notes and by tesselka-pack for everything it prints.
#pragma once

#include <QString>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// The character set the locale of the environment names (LC_ALL, LC_CTYPE,
// LANG): "GBK" under zh_CN.GBK, "UTF-8" under zh_CN.UTF-8, "ANSI_X3.4-1968"
// under C. Read afresh on every call; the program's own locale is untouched.
std::string TerminalCharset();

// Whether text in that character set must be converted from UTF-8. Not under
// UTF-8, and not under the C locale either: a terminal there is set up by
// hand, mostly for UTF-8, and converting would turn every Chinese character
// into "?".
bool NeedsConverting(const std::string& charset);

// The UTF-8 text as a terminal of that character set shows it; a character
// the set lacks becomes "?", a byte that is not UTF-8 too.
std::string ToTerminalText(std::string_view utf8, const std::string& charset);

// Writes the line and a line break in the terminal's character set.
void WriteTerminalLine(std::ostream& out, const QString& line);

// While it lives, UTF-8 written to the stream reaches the stream's own
// buffer in the terminal's character set; nothing changes where no
// conversion is needed. Text is passed on at every line break, carriage
// return and flush, a character cut between two writes held back until it
// is whole.
class TerminalStream {
public:
    explicit TerminalStream(std::ostream& stream);
    ~TerminalStream();
    TerminalStream(const TerminalStream&) = delete;
    TerminalStream& operator=(const TerminalStream&) = delete;

private:
    class Converter : public std::streambuf {
    public:
        Converter(std::streambuf* target, std::string charset);
        void PassOnWholeCharacters();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override;

    private:
        std::streambuf* Target_;
        std::string Charset_;
        std::string Pending_;  // UTF-8 not yet passed on
    };

    std::ostream& Stream_;
    std::streambuf* Original_ = nullptr;
    std::unique_ptr<Converter> Converter_;
};
