// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/catalogue_names.h"

#include <algorithm>

// A plain byte scan is safe for code page 936 and for UTF-8: the second byte
// of a GBK double-byte character is 0x40..0xFE and every byte of a UTF-8
// sequence is 0x80 or above, so neither is ever CR (0x0D), LF (0x0A) or NUL.
std::vector<LineSpan> CatalogueLineSpans(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<LineSpan> spans;
    // Room for every line up front: a large catalogue's list is made once,
    // never grown into a copy of twice its size.
    spans.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                           std::count(text.begin(), text.end(), '\r')) + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        spans.push_back({std::uint32_t(start), std::uint32_t(i - start)});
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) spans.push_back({std::uint32_t(start), std::uint32_t(text.size() - start)});
    return spans;
}

CatalogueNames::CatalogueNames(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) Append(name);
}

CatalogueNames::CatalogueNames(const std::vector<std::string>& names) {
    for (const std::string& name : names) Append(name);
}

CatalogueNames CatalogueNames::FromText(std::string text) {
    CatalogueNames names;
    names.Spans_ = CatalogueLineSpans(text);
    names.Text_ = std::move(text);
    return names;
}

void CatalogueNames::Append(std::string_view name) {
    Spans_.push_back({std::uint32_t(Text_.size()), std::uint32_t(name.size())});
    Text_ += name;
}

void CatalogueNames::Reserve(std::size_t textBytes, std::size_t names) {
    Text_.reserve(textBytes);
    Spans_.reserve(names);
}

std::string_view CatalogueNames::operator[](std::size_t index) const {
    const LineSpan span = Spans_[index];
    return std::string_view(Text_).substr(span.Start, span.Length);
}

std::vector<std::string> CatalogueNames::ToVector() const {
    return std::vector<std::string>(begin(), end());
}

void CatalogueNames::swap(CatalogueNames& other) noexcept {
    Text_.swap(other.Text_);
    Spans_.swap(other.Spans_);
}

bool CatalogueNames::operator==(const CatalogueNames& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}
