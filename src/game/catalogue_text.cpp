#include "game/catalogue_text.h"

#include "game/catalogue.h"
#include "platform/text_encoding.h"

bool StartsWithUtf8Mark(std::string_view fileBytes) {
    return fileBytes.starts_with(Utf8Mark);
}

// Splitting before converting is safe: in UTF-8 as in GBK, CR, LF and NUL
// bytes only ever stand for themselves.
std::vector<std::string> CatalogueLines(std::string_view fileBytes) {
    if (StartsWithUtf8Mark(fileBytes)) fileBytes.remove_prefix(Utf8Mark.size());
    return SplitCatalogue(fileBytes);
}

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

std::vector<std::string> CatalogueEntries(std::string_view fileBytes) {
    return CatalogueNamesOf(std::string(fileBytes)).ToVector();
}
