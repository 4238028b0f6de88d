// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/pinyin_lines.h"

#include <algorithm>

#include "platform/file_io.h"
#include "platform/text_encoding.h"

namespace {

// Turns the pinyin file into a list in which a line's position gives its item number.
// ReadPinyinLines fetches the bytes, PinyinLinesOf splits, trims and checks them, and PinyinOf
// looks up an item. A refused line stays in the list as an empty string, since dropping it would
// shift every later item.
std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

bool HasControlCharacter(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        // Where char is signed, bytes of non-ASCII letters are negative and would count as below
        // 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

}  // namespace

std::string PinyinLineProblem(std::string_view line) {
    if (line.size() > MaxPinyinLineBytes)
        return "太长（" + std::to_string(line.size()) + " 字节，最多 " + std::to_string(MaxPinyinLineBytes) + " 字节）";
    if (!IsUtf8(line)) return "不是 UTF-8 编码";
    if (HasControlCharacter(line)) return "含有控制字符";
    return {};
}

std::vector<std::string> PinyinLinesOf(std::string_view fileBytes) {
    if (fileBytes.starts_with("\xEF\xBB\xBF")) fileBytes.remove_prefix(3);
    std::vector<std::string> lines;
    while (!fileBytes.empty()) {
        const std::size_t end = std::min(fileBytes.find('\n'), fileBytes.size());
        const std::string_view line = Trimmed(fileBytes.substr(0, end));
        lines.emplace_back(PinyinLineProblem(line).empty() ? line : std::string_view());
        // The cap serves a last line without a newline. "a\nb\n" gives two lines, with no empty
        // third.
        fileBytes.remove_prefix(std::min(end + 1, fileBytes.size()));
    }
    return lines;
}

std::vector<std::string> ReadPinyinLines() {
    FileBytes file = ReadFileUpTo(PackLayout::Pinyin, MaxPinyinBytes);
    if (file.Result != FileBytes::Outcome::Read) return {};
    return PinyinLinesOf(file.Bytes);
}

std::string PinyinOf(const std::vector<std::string>& lines, std::int32_t item) {
    if (item < 1 || std::size_t(item) > lines.size()) return {};
    return lines[std::size_t(item) - 1];
}
