// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken name of an item (image/sN.wav), made with libespeak-ng. Shared
// by the sample pack's generator and tesselka-pack, so the sample and a
// teacher's pack sound alike. Use from one thread only, as libespeak-ng must
// be.
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

// The speech engine could not be started or refused the text.
struct SpeechFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The Mandarin voice, chosen by its name: asking for the language "zh" picks
// the voice "cmn", which reads the pinyin as English words with the tone
// digits spoken.
inline constexpr const char* MandarinVoice = "cmn-latn-pinyin";
// Latin letters are said by their English names: the Mandarin voice reads
// "CPU" as "sēi pì yōu", P as 屁, which no class hears without laughing.
inline constexpr const char* LetterVoice = "en";

// A piece of a name and the voice that says it.
struct SpeechRun {
    const char* Voice;
    QString Text;
    bool operator==(const SpeechRun& other) const;
};

// The name as it is given to the voices, in order: each run of Latin letters
// (full-width ones too) to the English voice, capitals spaced out ("CPU" ->
// "C P U") so they are spelled letter by letter, words with small letters
// as they are ("Windows"); everything between to the Mandarin voice. Blanks
// and punctuation at the edge of a run are left out, and runs of one voice
// that only punctuation parted are joined ("CD-ROM" -> "C D R O M"). Given
// the item's pinyin line with a syllable for each Han character, the
// Mandarin voice reads those syllables instead of the characters ("处理器",
// "chǔ lǐ qì"), so a teacher's correction of the pinyin corrects the voice.
std::vector<SpeechRun> SpeechRuns(const QString& name, const QString& pinyin = {});

// What the voices make of the name, as IPA, each run's after its voice's
// name in brackets: "[en] sˈiː pˈiː jˈuː [cmn-latn-pinyin] …". Throws
// SpeechFailed.
QString SpokenPhonemes(const QString& name, const QString& pinyin = {});

// A RIFF WAVE file (PCM, 16-bit mono at the engine's rate, 22050 Hz) of the
// name's runs spoken one after the other, each by its voice, with a pitch
// range of 100, so the Mandarin tones are clearly heard. Throws SpeechFailed.
QByteArray SpeakName(const QString& name, const QString& pinyin = {});
