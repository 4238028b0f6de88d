// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's entries held as one text: every name lies in a single
// buffer (the file's own bytes where they need no conversion) and an entry is
// a view into it. A catalogue at the size limit then costs little more than
// its file, instead of a string object, and often a heap block, per name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Where one line lies in a text.
struct LineSpan {
    std::uint32_t Start = 0;
    std::uint32_t Length = 0;
};

// The catalogue's line-break rule: the text ends at its first NUL; CR LF is
// one break, any other CR or LF a break of its own; a break at the very end
// adds no empty line; empty and blank lines are lines.
std::vector<LineSpan> CatalogueLineSpans(std::string_view text);

class CatalogueNames {
public:
    CatalogueNames() = default;
    // A catalogue written out name by name.
    CatalogueNames(std::initializer_list<std::string_view> names);
    explicit CatalogueNames(const std::vector<std::string>& names);
    // Keeps the text and splits it by the line-break rule, bytes as they are.
    static CatalogueNames FromText(std::string text);
    // Adds a name at the end.
    void Append(std::string_view name);
    // Room for names of that many bytes in all, so appending copies nothing.
    void Reserve(std::size_t textBytes, std::size_t names);

    std::size_t size() const { return Spans_.size(); }
    bool empty() const { return Spans_.empty(); }
    std::string_view operator[](std::size_t index) const;
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    std::vector<std::string> ToVector() const;
    void swap(CatalogueNames& other) noexcept;
    bool operator==(const CatalogueNames& other) const;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const CatalogueNames* names, std::size_t index) : Names(names), Index(index) {}
        std::string_view operator*() const { return (*Names)[Index]; }
        Iterator& operator++() { return ++Index, *this; }
        Iterator operator++(int) { return {Names, Index++}; }
        // How many entries lie between: an entry's index is it - begin().
        difference_type operator-(const Iterator& other) const {
            return difference_type(Index) - difference_type(other.Index);
        }
        bool operator==(const Iterator& other) const { return Index == other.Index; }

    private:
        const CatalogueNames* Names = nullptr;
        std::size_t Index = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    std::string Text_;
    std::vector<LineSpan> Spans_;
};
