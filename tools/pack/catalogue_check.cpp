// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue_check.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <map>
#include <system_error>

#include "game/catalogue_reader.h"
#include "game/dealing.h"
#include "game/game_kinds.h"
#include "game/table_layout.h"
#include "platform/file_io.h"
#include "platform/gbk_text.h"
#include "platform/text_encoding.h"

namespace {

const std::string CatalogueFile = PackFileName(CataloguePath);

// The target name label of Game 1 is this wide; its text is centred.
constexpr int TargetLabelWidth = TableLayout::TargetNameLabel.Width;

// The catalogue's lines as they are in the file, without the mark: UTF-8
// bytes after the mark, GBK bytes without one, so a fault can be named in
// the encoding the teacher wrote.
std::vector<std::string> FileLines(std::string_view bytes) {
    if (StartsWithUtf8Mark(bytes)) bytes.remove_prefix(Utf8Mark.size());
    return CatalogueNames::FromText(std::string(bytes)).ToVector();
}

// The window's font, which the target label uses.
QFont WindowFont() {
    // The families are tried in the order of the table, as the window would. The size is set in
    // pixels, not points, so a measured width does not change with the screen's resolution.
    QFont font;
    QStringList families;
    for (const char* family : TableLayout::FontFamilies) families << QString::fromUtf8(family);
    font.setFamilies(families);
    font.setPixelSize(TableLayout::FontPixelSize);
    return font;
}

std::string Quoted(const QString& text) {
    return "“" + text.toStdString() + "”";
}

std::string LineText(int line) {
    return "第 " + std::to_string(line) + " 行";
}

// The cases run from the most particular to the general: a missing file, one that cannot be
// opened, then a UTF-16 mark. When none applies, the quoted error text alone tells the reason, for
// example for a catalogue that is too short.
void ReportRefusedCatalogue(FindingList& findings, const std::exception& error, std::string_view bytes) {
    std::string what = "目录不能用";
    if (!PackFileExists(CataloguePath)) what = "没有这个文件";
    else if (error.what() == CannotOpenFileMessage(CataloguePath)) what = "读不出这个文件";
    else if (Utf16MarkOf(bytes) != Utf16Mark::None) what = "编码是 UTF-16，不是 GBK 或 UTF-8";
    findings.Error(CatalogueFile, what + "：开始游戏时会弹出错误框" + QuotedErrorBox(error.what()));
}

// The file's bytes when it is readable and small enough for a game.
std::optional<std::string> BytesToLookAt() {
    // A file that cannot be opened and one over the limit both give nullopt; the message of the
    // failed game start tells them apart.
    FileBytes file = ReadFileUpTo(CataloguePath, MaxCatalogueBytes);
    if (file.Result != FileBytes::Outcome::Read) return std::nullopt;
    return std::move(file.Bytes);
}

// Only the part before the first NUL is judged; without one, find gives npos and substr keeps
// everything. Plain ASCII such as "CPU" answers false, because it reads the same in GBK and needs
// no mark.
bool LooksLikeUtf8(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return beyondAscii && IsUtf8(bytes);
}

// The characters of a UTF-8 line that GBK cannot hold.
QString CharactersGbkLacks(const std::string& utf8Line) {
    // Goes by code points, not QChars: a character beyond U+FFFF is two QChars, and neither half
    // could be converted alone. Each lacking character is listed once, in the order of its first
    // appearance.
    QString lacking;
    const QString line = QString::fromStdString(utf8Line);
    for (const uint codePoint : line.toUcs4()) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        if (!ToGbkExactly(character) && !lacking.contains(character)) lacking += character;
    }
    return lacking;
}

void CheckUtf8Lines(FindingList& findings, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (!IsUtf8(lines[i])) {
            // The line is left here because decoding broken bytes puts U+FFFD in their place,
            // which GBK lacks too, and the same fault would be reported twice.
            findings.Error(CatalogueFile, "有不是 UTF-8 的字节，游戏中会显示成“?”", line);
            continue;
        }
        const QString lacking = CharactersGbkLacks(lines[i]);
        if (!lacking.isEmpty())
            findings.Error(CatalogueFile,
                           Quoted(lacking) + " 不能用 GBK 表示，游戏中会显示成“?”", line);
    }
}

void CheckGbkLines(FindingList& findings, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (!IsGbk(lines[i]))
            findings.Error(CatalogueFile,
                           "有不是 GBK 的字节，游戏中这个名称会显示成乱码：" +
                               Quoted(FromGbk(lines[i])),
                           line);
    }
}

// Whether the names can be read at all.
bool CheckEncoding(FindingList& findings, std::string_view bytes) {
    // Refused by the game start, which says so and how to save it again.
    if (Utf16MarkOf(bytes) != Utf16Mark::None) return false;
    const std::vector<std::string> lines = FileLines(bytes);
    // The mark is tested first, since a marked file would also pass LooksLikeUtf8. A file of plain
    // ASCII goes to the GBK check and passes.
    if (StartsWithUtf8Mark(bytes)) {
        CheckUtf8Lines(findings, lines);
    } else if (LooksLikeUtf8(bytes)) {
        // One finding for the whole file, without a line number. False keeps CheckNames from
        // measuring and comparing garbled names.
        findings.Error(CatalogueFile,
                       "这是 UTF-8 文本，但开头没有 UTF-8 的 BOM，程序把它当作 GBK 读，名称会显示成乱码："
                       "请在文件开头加上 BOM（例如 sed -i '1s/^/\\xEF\\xBB\\xBF/' image/0.txt），"
                       "或者另存为 GBK（iconv -f UTF-8 -t GBK）");
        return false;
    } else {
        CheckGbkLines(findings, lines);
    }
    // Also true when single lines had bad bytes: the other names are still worth checking.
    return true;
}

void CheckNames(FindingList& findings, const std::vector<std::string>& entries) {
    std::map<std::string, int> firstLineOf;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const QString name = FromGbk(entries[i]);
        // A name of spaces alone counts as empty. Skipping the rest keeps several blank lines from
        // being reported as repeats of each other.
        if (name.trimmed().isEmpty()) {
            findings.Error(CatalogueFile,
                           "名称是空的：" + std::string(KindOf(GameMode::Game1).Caption) + "的目标名称框上什么也看不到",
                           line);
            continue;
        }
        const auto [first, isNew] = firstLineOf.emplace(entries[i], line);
        if (!isNew)
            findings.Warning(CatalogueFile,
                             "名称 " + Quoted(name) + " 和" + LineText(first->second) +
                                 "相同：两张牌都算对，" + std::string(KindOf(GameMode::Game2).Caption) + "的目标图片总是第 " + std::to_string(first->second) +
                                 " 项的",
                             line);
        // A name exactly as wide as the label passes; one pixel more is a warning.
        const int width = NameWidthOnTable(entries[i]);
        if (width > TargetLabelWidth)
            findings.Warning(CatalogueFile,
                             "名称 " + Quoted(name) + " 宽 " + std::to_string(width) +
                                 " 像素，" + std::string(KindOf(GameMode::Game1).Caption) + "的目标名称框只有 " + std::to_string(TargetLabelWidth) +
                                 " 像素：两边会被截掉",
                             line);
    }
}

}  // namespace

// Font metrics need a running QGuiApplication, which main creates before any command.
int NameWidthOnTable(const std::string& gbkName) {
    return QFontMetrics(WindowFont()).horizontalAdvance(FromGbk(gbkName));
}

// The real game start runs first, so its own refusal is what gets reported. The bytes are then
// examined even if it threw, and a catalogue refused as too short still has its names checked.
std::vector<std::string> CheckCatalogue(FindingList& findings) {
    WarnAboutCase(findings, CataloguePath);
    GameState game;
    const std::optional<std::string> bytes = BytesToLookAt();
    try {
        LoadCatalogue(game);
    } catch (const std::exception& error) {
        // Whatever a game start raises, the error box shows.
        ReportRefusedCatalogue(findings, error, bytes.value_or(""));
    }
    if (!bytes) return game.Catalogue.ToVector();
    if (Utf16MarkOf(*bytes) != Utf16Mark::None) return {};  // no names a game could deal
    // Returned even when CheckEncoding answers false: a UTF-8 file without its mark still gives a
    // game these entries, garbled as they are.
    std::vector<std::string> entries = CatalogueNamesOf(*bytes).ToVector();
    if (CheckEncoding(findings, *bytes)) CheckNames(findings, entries);
    return entries;
}
