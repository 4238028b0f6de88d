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
    if (file.Result == FileBytes::Outcome::TooLarge) throw ProgramError(TooLargeMessage(file.Size));
    if (file.Result != FileBytes::Outcome::Read) throw ProgramError(CannotOpenFileMessage(CataloguePath));
    return std::move(file.Bytes);
}

}  // namespace

std::string TooFewItemsMessage(std::int64_t count) {
    return std::string(CataloguePath) + " 只有 " + std::to_string(count) + " 项，至少需要 " +
           std::to_string(CardsPerDeal) + " 项";
}

bool StartsWithUtf8Mark(std::string_view fileBytes) { return fileBytes.starts_with(Utf8Mark); }

// Splitting before converting is safe: in UTF-8 as in GBK, CR, LF and NUL
// bytes only ever stand for themselves.
CatalogueNames CatalogueNamesOf(std::string fileBytes) {
    if (!StartsWithUtf8Mark(fileBytes)) return CatalogueNames::FromText(std::move(fileBytes));
    const std::string_view text = std::string_view(fileBytes).substr(Utf8Mark.size());
    const std::vector<LineSpan> lines = CatalogueLineSpans(text);
    CatalogueNames entries;
    // GBK never takes more bytes than the UTF-8 it comes from.
    entries.Reserve(text.size(), lines.size());
    for (const LineSpan span : lines)
        entries.Append(ConvertLeniently(text.substr(span.Start, span.Length), "GBK", "UTF-8", "?"));
    return entries;
}

CatalogueNames ReadCatalogue() {
    CatalogueNames entries = CatalogueNamesOf(ReadCatalogueBytes());
    // Fewer entries could never fill a deal with distinct items.
    if (entries.size() < std::size_t(CardsPerDeal)) throw ProgramError(TooFewItemsMessage(std::int64_t(entries.size())));
    return entries;
}
