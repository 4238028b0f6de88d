// SPDX-License-Identifier: GPL-3.0-or-later
#include "pinyin_check.h"

#include <QStringList>
#include <optional>

#include "game/catalogue_reader.h"
#include "game/pinyin_lines.h"
#include "pinyin_guess.h"
#include "platform/file_io.h"
#include "platform/gbk_text.h"

namespace {

// Checks the pack's pinyin file against the catalogue and reports warnings and names to confirm.
// CheckPinyin reads the bytes once; if there are any, CheckLines compares them with the entries
// line by line. NameManyReadings runs in either case, with no lines when the file could not be
// used. Line i of the file belongs to entry i, and the numbers reported are one higher.
const std::string PinyinFile = PackFileName(PackLayout::Pinyin);

std::string Quoted(const QString& text) { return "“" + text.toStdString() + "”"; }

// The file's bytes when the program would read it; findings for why not.
std::optional<std::string> PinyinBytes(FindingList& findings) {
    // A missing file is no finding in itself: the caller goes on without lines.
    if (!PackFileExists(PackLayout::Pinyin)) return std::nullopt;
    WarnAboutCase(findings, PackLayout::Pinyin);
    FileBytes file = ReadFileUpTo(PackLayout::Pinyin, MaxPinyinBytes);
    if (file.Result == FileBytes::Outcome::TooLarge)
        findings.Warning(PinyinFile, "有 " + std::to_string(file.Size) + " 字节，最多只能有 " +
                                         std::to_string(MaxPinyinBytes) + " 字节：游戏不读它，不显示拼音");
    else if (file.Result != FileBytes::Outcome::Read)
        findings.Warning(PinyinFile, "读不出这个文件：游戏不显示拼音");
    // The failures have added their warning above, so nullopt needs no further message from the
    // caller.
    if (file.Result != FileBytes::Outcome::Read) return std::nullopt;
    return std::move(file.Bytes);
}

// The file's lines as written, before the reader drops the ones it cannot use.
std::vector<std::string> RawLines(std::string bytes) {
    // A UTF-8 byte order mark would otherwise count as text of the first line.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    std::vector<std::string> lines;
    // A newline at the very end opens no further line: "a\nb\n" and "a\nb" both give two lines.
    // Blank lines in between are kept, so the numbering still matches the catalogue.
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void CheckLines(FindingList& findings, const std::vector<std::string>& entries, const std::string& bytes) {
    const std::vector<std::string> raw = RawLines(bytes);
    const std::vector<std::string> lines = PinyinLinesOf(bytes);
    // Stops at the shorter of the two lists, so both raw[i] and lines[i] exist.
    for (std::size_t i = 0; i < raw.size() && i < lines.size(); ++i) {
        const int line = int(i) + 1;
        if (const std::string problem = PinyinLineProblem(raw[i]); !problem.empty()) {
            findings.Warning(PinyinFile, problem + "：第 " + std::to_string(line) + " 项不显示拼音", line);
            continue;
        }
        if (i >= entries.size()) {
            if (!lines[i].empty())
                findings.Warning(PinyinFile, "目录只有 " + std::to_string(entries.size()) + " 项，这一行用不上", line);
            continue;
        }
        const QString name = FromGbk(entries[i]);
        const QString pinyin = QString::fromStdString(lines[i]);
        // An empty result from SyllablesFor is taken as a mismatch; a line without pinyin is left
        // out first, since it has nothing to match.
        if (!pinyin.isEmpty() && SyllablesFor(name, pinyin).isEmpty())
            findings.Warning(PinyinFile,
                             "拼音 " + Quoted(pinyin) + " 的音节数和名称 " + Quoted(name) + " 的汉字数（" +
                                 std::to_string(HanCharacterCount(name)) +
                                 "）不一样：读名字的声音会照汉字读；每个汉字写一个音节，用空格隔开",
                             line);
    }
    // One warning covers all the entries after the last line.
    if (lines.size() < entries.size())
        findings.Warning(PinyinFile, "只有 " + std::to_string(lines.size()) + " 行，目录有 " +
                                         std::to_string(entries.size()) + " 项：后面的项不显示拼音");
}

void NameManyReadings(FindingList& findings, const std::vector<std::string>& entries,
                      const std::vector<std::string>& lines, bool fileThere) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString name = FromGbk(entries[i]);
        const std::vector<CharacterReadings> characters = ManyReadingCharacters(name);
        if (characters.empty()) continue;
        QStringList which;
        for (const CharacterReadings& c : characters) which << "“" + c.Character + "”可读 " + c.Readings.join("、");
        const int item = int(i) + 1;
        const std::string has = PinyinOf(lines, item);
        const std::string now = has.empty() ? "还没有拼音" : "现在的拼音是 " + has;
        // Without a pinyin file the finding points at the catalogue instead; the item number is
        // the same in both.
        findings.Confirm(fileThere ? PinyinFile : PackFileName(CataloguePath),
                         "名称 " + Quoted(name) + " 里" + which.join("，").toStdString() + "，" + now +
                             "：不对就改这一行（读名字的声音用 tesselka-pack speak --force 重新生成）",
                         item);
    }
}

}  // namespace

void CheckPinyin(FindingList& findings, const std::vector<std::string>& entries) {
    const std::optional<std::string> bytes = PinyinBytes(findings);
    std::vector<std::string> lines;
    if (bytes) {
        CheckLines(findings, entries, *bytes);
        lines = PinyinLinesOf(*bytes);
    }
    // An empty file still counts as there, so its findings name the pinyin file.
    NameManyReadings(findings, entries, lines, bytes.has_value());
}
