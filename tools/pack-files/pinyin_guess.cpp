// SPDX-License-Identifier: GPL-3.0-or-later
#include "pinyin_guess.h"

#include <algorithm>
#include <cstring>

#include "han_readings.h"
#include "pinyin_phrases.h"

namespace {

// Turns a name into pinyin by walking its code points, trying the phrase list first and the
// single-character table second. The counting and listing functions normalise the name through the
// same Codes step, so they agree with the guess on what a character is. Lookups are a binary
// search, so HanReadings must stay sorted by Code; a null result means the character is not
// treated as Han.
const HanReading* ReadingOf(char32_t code) {
    const HanReading* end = HanReadings + HanReadingCount;
    const HanReading* found =
        std::lower_bound(HanReadings, end, code, [](const HanReading& entry, char32_t c) { return entry.Code < c; });
    return found != end && found->Code == code ? found : nullptr;
}

// The longest of the subject's words that starts at the position.
const PinyinPhrase* PhraseAt(const std::u32string& text, std::size_t at) {
    const PinyinPhrase* best = nullptr;
    std::size_t bestLength = 0;
    for (int i = 0; i < PinyinPhraseCount; ++i) {
        const std::u32string word = QString::fromUtf16(PinyinPhrases[i].Word).toStdU32String();
        // Only a strictly longer match replaces the best, so the first of equal words wins and an
        // empty word, which would keep GuessPinyin from advancing, is never returned.
        if (word.size() > bestLength && text.compare(at, word.size(), word) == 0) {
            best = &PinyinPhrases[i];
            bestLength = word.size();
        }
    }
    return best;
}

std::u32string Codes(const QString& name) {
    // Full-width letters and digits count as Latin ones, as the speech reads them.
    return name.normalized(QString::NormalizationForm_KC).toStdU32String();
}

}  // namespace

bool IsHanCharacter(char32_t code) { return ReadingOf(code) != nullptr; }

QString GuessPinyin(const QString& name) {
    const std::u32string text = Codes(name);
    QStringList syllables;
    for (std::size_t at = 0; at < text.size();) {
        if (const PinyinPhrase* phrase = PhraseAt(text, at)) {
            syllables << QString::fromUtf8(phrase->Pinyin);
            at += QString::fromUtf16(phrase->Word).toStdU32String().size();
            continue;
        }
        // A character without a reading adds no syllable but is still stepped over.
        if (const HanReading* reading = ReadingOf(text[at])) syllables << QString::fromUtf8(reading->Usual);
        ++at;
    }
    return syllables.join(' ');
}

int HanCharacterCount(const QString& name) {
    const std::u32string text = Codes(name);
    return int(std::count_if(text.begin(), text.end(), IsHanCharacter));
}

QStringList SyllablesFor(const QString& name, const QString& pinyin) {
    const QStringList syllables = pinyin.split(' ', Qt::SkipEmptyParts);
    // For the three characters of "处理器", "chǔ lǐ qì" passes, while "chǔlǐqì" counts as one
    // syllable and gives an empty list.
    if (syllables.isEmpty() || syllables.size() != HanCharacterCount(name)) return {};
    return syllables;
}

std::vector<CharacterReadings> ManyReadingCharacters(const QString& name) {
    std::vector<CharacterReadings> found;
    for (const char32_t code : Codes(name)) {
        const HanReading* reading = ReadingOf(code);
        if (!reading) continue;
        const QStringList readings = QString::fromUtf8(reading->All).split(' ', Qt::SkipEmptyParts);
        const QString character = QString::fromUcs4(&code, 1);
        // Compared as text, so a character that occurs twice in the name is listed once.
        const bool seen = std::any_of(found.begin(), found.end(),
                                      [&](const CharacterReadings& c) { return c.Character == character; });
        if (readings.size() > 1 && !seen) found.push_back({character, readings});
    }
    return found;
}
