// SPDX-License-Identifier: GPL-3.0-or-later
// The pinyin of an item's name, with tone marks, one syllable a Han
// character ("处理器" -> "chǔ lǐ qì"); Latin letters, digits and punctuation
// carry none ("CPU风扇" -> "fēng shàn"). Guessed from Unihan's usual reading
// of each character, with the subject's common words (pinyin_phrases) read
// as words; a teacher confirms the names whose characters have several
// readings (ManyReadingCharacters) and corrects the pack's pinyin file.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

QString GuessPinyin(const QString& name);

// A Han character (one Unihan knows a Mandarin reading of).
bool IsHanCharacter(char32_t code);

// The number of Han characters in the name: the syllables its pinyin has.
int HanCharacterCount(const QString& name);

// The pinyin's syllables, when there is one for each Han character of the
// name; empty otherwise (a line a teacher wrote "zhǔbǎn" or left short).
QStringList SyllablesFor(const QString& name, const QString& pinyin);

struct CharacterReadings {
    QString Character;
    QStringList Readings;  // as a modern dictionary lists them: chǔ, chù
};

// The characters of the name that a dictionary reads in more than one way,
// each once, in the order they first appear.
std::vector<CharacterReadings> ManyReadingCharacters(const QString& name);
