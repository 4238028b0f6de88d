// SPDX-License-Identifier: GPL-3.0-or-later
// Words of the subject whose characters have several readings, with the
// reading they take in the word: Unihan gives each character one usual
// reading, which is wrong in 处理器 (chù), 调制解调器 (diào), 重启 (zhòng).
#pragma once

struct PinyinPhrase {
    const char16_t* Word;
    // One syllable a character, blank-separated.
    const char* Pinyin;
};

extern const PinyinPhrase PinyinPhrases[];
extern const int PinyinPhraseCount;
