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

std::vector<std::string> CatalogueEntries(std::string_view fileBytes) {
    std::vector<std::string> entries = CatalogueLines(fileBytes);
    if (!StartsWithUtf8Mark(fileBytes)) return entries;
    for (std::string& entry : entries) entry = ConvertLeniently(entry, "GBK", "UTF-8", "?");
    return entries;
}
