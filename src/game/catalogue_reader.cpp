// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/catalogue_reader.h"

#include <utility>

#include "platform/file_io.h"
#include "platform/text_encoding.h"

namespace {

std::string TooLargeMessage(std::uintmax_t size) {
    return std::string(CataloguePath) + " 有 " + std::to_string(size) + " 字节，最多只能有 " +
           std::to_string(MaxCatalogueBytes) + " 字节（1 MiB）";
}

std::string ReadCatalogueBytes() {
    FileBytes file = ReadFileUpTo(CataloguePath, MaxCatalogueBytes);
    // Tested before the general failure below, so an oversized file is reported with its size and
    // not as one that cannot be opened.
    if (file.Result == FileBytes::Outcome::TooLarge) throw ProgramError(TooLargeMessage(file.Size));
    if (file.Result != FileBytes::Outcome::Read) throw ProgramError(CannotOpenFileMessage(CataloguePath));
    // A member is not moved out by a plain return; the move spares a copy of up to 1 MiB.
    return std::move(file.Bytes);
}

}  // namespace

// DealRound raises the same text when ItemCount is too small.
std::string TooFewItemsMessage(std::int64_t count) {
    return std::string(CataloguePath) + " 只有 " + std::to_string(count) + " 项，至少需要 " +
           std::to_string(CardsPerDeal) + " 项";
}

bool StartsWithUtf8Mark(std::string_view fileBytes) { return fileBytes.starts_with(Utf8Mark); }

Utf16Mark Utf16MarkOf(std::string_view fileBytes) {
    if (fileBytes.starts_with("\xFF\xFE")) return Utf16Mark::LittleEndian;
    if (fileBytes.starts_with("\xFE\xFF")) return Utf16Mark::BigEndian;
    return Utf16Mark::None;
}

// Any mark but BigEndian is named "Unicode", so the caller must rule out None first, as
// ReadCatalogue does.
std::string Utf16CatalogueMessage(Utf16Mark mark) {
    const std::string notepadName = mark == Utf16Mark::BigEndian ? "Unicode big endian" : "Unicode";
    return std::string(CataloguePath) + " 是 UTF-16 编码的文本（记事本里叫“" + notepadName +
           "”），游戏读不了：请用记事本打开它，点“另存为”，把“编码”选成“UTF-8”或“ANSI”（即 GBK）再保存";
}

// Splitting before converting is safe: in UTF-8 as in GBK, CR, LF and NUL
// bytes only ever stand for themselves.
CatalogueNames CatalogueNamesOf(std::string fileBytes) {
    if (!StartsWithUtf8Mark(fileBytes)) return CatalogueNames::FromText(std::move(fileBytes));
    // The spans count from after the mark: Start 0 is byte 3 of the file. They index this view,
    // which needs fileBytes unchanged until the loop ends.
    const std::string_view text = std::string_view(fileBytes).substr(Utf8Mark.size());
    const std::vector<LineSpan> lines = CatalogueLineSpans(text);
    CatalogueNames entries;
    // GBK never takes more bytes than the UTF-8 it comes from.
    entries.Reserve(text.size(), lines.size());
    for (const LineSpan span : lines)
        entries.Append(ConvertLeniently(text.substr(span.Start, span.Length), "GBK", "UTF-8", "?"));
    return entries;
}

// LoadCatalogue swaps the result in only after this returns, so an error thrown here leaves the
// old catalogue in place.
CatalogueNames ReadCatalogue() {
    std::string bytes = ReadCatalogueBytes();
    // Must precede the split, which stops at the first NUL and would lead to the too-few-items
    // message instead.
    if (const Utf16Mark mark = Utf16MarkOf(bytes); mark != Utf16Mark::None)
        throw ProgramError(Utf16CatalogueMessage(mark));
    CatalogueNames entries = CatalogueNamesOf(std::move(bytes));
    // Fewer entries could never fill a deal with distinct items.
    if (entries.size() < std::size_t(CardsPerDeal)) throw ProgramError(TooFewItemsMessage(std::int64_t(entries.size())));
    return entries;
}
