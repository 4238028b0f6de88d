// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/mci_command.h"

#include <algorithm>
#include <vector>

namespace {

// A shape's word equal to one of these takes whatever word the command has in that place; any
// other shape word is a keyword that must match.
constexpr std::string_view FileSlot = "<file>";
constexpr std::string_view AliasSlot = "<alias>";

struct CommandShape {
    MciVerb Verb;
    bool Notify;
    std::vector<std::string_view> Words;  // keywords in lower case, or a slot
};

// No text fits two shapes, so their order is free: the two for play differ in word count, the rest
// in their first word.
const std::vector<CommandShape>& CommandShapes() {
    static const std::vector<CommandShape> shapes = {
        {MciVerb::Open, false, {"open", FileSlot, "alias", AliasSlot}},
        {MciVerb::Play, false, {"play", AliasSlot}},
        {MciVerb::Play, true, {"play", AliasSlot, "notify"}},
        {MciVerb::Status, false, {"status", AliasSlot, "mode"}},
        {MciVerb::Seek, false, {"seek", AliasSlot, "to", "start"}},
        {MciVerb::Stop, false, {"stop", AliasSlot}},
        {MciVerb::Close, false, {"close", AliasSlot}},
    };
    return shapes;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Quotes have no special meaning: a file name with a blank in it becomes two words, which makes
// five for an open, and no shape fits.
std::vector<std::string> SplitOnBlanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at])) ++at;
        // After trailing blanks the scan stops with at equal to start; the test keeps an empty
        // word from being added and upsetting the word count.
        if (at > start) words.emplace_back(text.substr(start, at - start));
    }
    return words;
}

// Changes only ASCII letters, whatever the locale, so the bytes of other characters in an alias
// stay as they are.
std::string LowerCase(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    return word;
}

std::optional<MciCommand> MatchShape(const CommandShape& shape, const std::vector<std::string>& words) {
    // Equal counts make the shared index below valid for both lists.
    if (words.size() != shape.Words.size()) return std::nullopt;
    MciCommand command{shape.Verb, {}, {}, shape.Notify};
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (shape.Words[i] == FileSlot)
            command.File = words[i];
        else if (shape.Words[i] == AliasSlot)
            command.Alias = LowerCase(words[i]);
        else if (LowerCase(words[i]) != shape.Words[i])
            return std::nullopt;
    }
    return command;
}

}  // namespace

std::optional<MciCommand> ParseMciCommand(std::string_view text) {
    const std::vector<std::string> words = SplitOnBlanks(text);
    for (const CommandShape& shape : CommandShapes())
        if (auto command = MatchShape(shape, words)) return command;
    return std::nullopt;
}
