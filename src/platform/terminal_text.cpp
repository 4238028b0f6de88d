// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_text.h"

#include <langinfo.h>
#include <locale.h>

#include <utility>

#include "platform/text_encoding.h"

namespace {

// Where the UTF-8 text stops being whole: a character whose lead byte is
// among the last three bytes but which runs past the end is held back.
std::size_t WholeCharactersEnd(const std::string& text) {
    // Three bytes back are enough: the longest character has four, so a cut one shows at most its
    // lead and two more bytes.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const unsigned char byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        // A text ending in E4 B8 finds the lead E4 at back 2 with length 3: 3 > 2, so the end
        // falls before E4 and both bytes wait.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    // Reached when the text is empty or its last bytes are all continuation bytes, as after a
    // complete four-byte character.
    return text.size();
}

}  // namespace

std::string TerminalCharset() {
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (environment == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";  // an unknown locale is C
    // Copied into a string before freelocale, since the name may belong to the locale object.
    std::string charset = nl_langinfo_l(CODESET, environment);
    freelocale(environment);
    return charset;
}

bool NeedsConverting(const std::string& charset) {
    return charset != "UTF-8" && charset != "ANSI_X3.4-1968" && !charset.empty();
}

std::string ToTerminalText(std::string_view utf8, const std::string& charset) {
    if (!NeedsConverting(charset)) return std::string(utf8);
    return ConvertLeniently(utf8, charset.c_str(), "UTF-8", "?");
}

void WriteTerminalLine(std::ostream& out, const QString& line) {
    out << ToTerminalText((line + '\n').toStdString(), TerminalCharset()) << std::flush;
}

TerminalStream::Converter::Converter(std::streambuf* target, std::string charset)
    : Target_(target), Charset_(std::move(charset)) {}

void TerminalStream::Converter::PassOnWholeCharacters() {
    const std::size_t end = WholeCharactersEnd(Pending_);
    // Nothing is pending, or only the start of one character.
    if (end == 0) return;
    const std::string converted = ToTerminalText(std::string_view(Pending_).substr(0, end), Charset_);
    Target_->sputn(converted.data(), std::streamsize(converted.size()));
    // Held-back bytes stay at the front, where the next write completes them.
    Pending_.erase(0, end);
}

// No put area is ever set, so each character put singly arrives here.
TerminalStream::Converter::int_type TerminalStream::Converter::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    Pending_ += traits_type::to_char_type(c);
    if (c == '\n' || c == '\r') PassOnWholeCharacters();
    return c;
}

std::streamsize TerminalStream::Converter::xsputn(const char* text, std::streamsize count) {
    const std::string_view written(text, std::size_t(count));
    Pending_ += written;
    // One break anywhere in the new text passes on everything whole, including what follows the
    // break.
    if (written.find_first_of("\r\n") != std::string_view::npos) PassOnWholeCharacters();
    // Held-back bytes count as written too; a smaller count would make the stream report failure.
    return count;
}

int TerminalStream::Converter::sync() {
    PassOnWholeCharacters();
    return Target_->pubsync();
}

TerminalStream::TerminalStream(std::ostream& stream) : Stream_(stream) {
    std::string charset = TerminalCharset();
    // Converter_ stays null here, which tells the destructor that the stream was left alone.
    if (!NeedsConverting(charset)) return;
    Original_ = stream.rdbuf();
    Converter_ = std::make_unique<Converter>(Original_, std::move(charset));
    stream.rdbuf(Converter_.get());
}

TerminalStream::~TerminalStream() {
    if (Converter_ == nullptr) return;
    // Flushed while the converter is still installed, so pending text goes out converted. The old
    // buffer must be back before Converter_ is destroyed, or the stream would point at a freed
    // one; the stream must therefore outlive this object.
    Stream_.flush();
    Stream_.rdbuf(Original_);
}
