// SPDX-License-Identifier: GPL-3.0-or-later
#include "spoken_name.h"

#include <espeak-ng/speak_lib.h>

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "pinyin_guess.h"

namespace {

// espeak-ng's default of 50 flattens the four tones; at 100 a falling tone
// falls about twice as far.
constexpr int PitchRange = 100;

int SynthCallback(short* samples, int count, espeak_EVENT* events) {
    auto* collected = static_cast<std::vector<short>*>(events->user_data);
    if (collected != nullptr && samples != nullptr && count > 0) collected->insert(collected->end(), samples, samples + count);
    return 0;
}

// Started once per process, on first use; its sample rate.
int Engine() {
    static const int sampleRate = [] {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (rate > 0) espeak_SetSynthCallback(SynthCallback);
        return rate;
    }();
    if (sampleRate <= 0) throw SpeechFailed("语音合成（libespeak-ng）启动不了：请安装 espeak-ng-data");
    return sampleRate;
}

// A voice's parameters go with it, so the pitch range is set after each change.
void UseVoice(const char* voice) {
    Engine();
    if (espeak_SetVoiceByName(voice) != EE_OK || espeak_SetParameter(espeakRANGE, PitchRange, 0) != EE_OK)
        throw SpeechFailed("语音合成（libespeak-ng）没有 " + std::string(voice) + " 语音：请安装 espeak-ng-data");
}

void PutLe(QByteArray& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(char((value >> (8 * i)) & 0xFF));
}

QByteArray WaveFile(const std::vector<short>& samples, int sampleRate) {
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    QByteArray wave("RIFF");
    PutLe(wave, 36 + dataBytes, 4);
    wave.append("WAVEfmt ");
    PutLe(wave, 16, 4);
    PutLe(wave, 1, 2);  // PCM
    PutLe(wave, 1, 2);  // mono
    PutLe(wave, std::uint32_t(sampleRate), 4);
    PutLe(wave, std::uint32_t(sampleRate) * 2, 4);
    PutLe(wave, 2, 2);
    PutLe(wave, 16, 2);
    wave.append("data");
    PutLe(wave, dataBytes, 4);
    for (const short sample : samples) PutLe(wave, std::uint16_t(sample), 2);
    return wave;
}

bool IsLatinLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// A run of Latin letters as the English voice is given it.
QString LetterRunText(const QString& letters) {
    if (letters != letters.toUpper()) return letters;  // a word: "Windows"
    QStringList spelled;
    for (const QChar letter : letters) spelled << QString(letter);
    return spelled.join(' ');
}

// What lies between two runs of letters, without the blanks and
// punctuation at its edges; empty when nothing else is left.
QString MandarinRunText(const QString& piece) {
    qsizetype start = 0, end = piece.size();
    while (start < end && !piece[start].isLetterOrNumber()) ++start;
    while (end > start && !piece[end - 1].isLetterOrNumber()) --end;
    return piece.mid(start, end - start);
}

// The Mandarin piece with each Han character replaced by its syllable, taken
// in turn from the pinyin line (the voice reads pinyin with tone marks).
QString WithSyllables(const QString& piece, const QStringList& syllables, qsizetype& next) {
    if (syllables.isEmpty()) return piece;
    QStringList parts;
    QString other;
    for (const char32_t code : piece.toStdU32String()) {
        if (!IsHanCharacter(code) || next >= syllables.size()) {
            other += QString::fromUcs4(&code, 1);
            continue;
        }
        if (!other.trimmed().isEmpty()) parts << other.trimmed();
        other.clear();
        parts << syllables[next++];
    }
    if (!other.trimmed().isEmpty()) parts << other.trimmed();
    return parts.join(' ');
}

void AddRun(std::vector<SpeechRun>& runs, const char* voice, const QString& text) {
    if (text.isEmpty()) return;
    if (!runs.empty() && std::strcmp(runs.back().Voice, voice) == 0) runs.back().Text += ' ' + text;
    else runs.push_back({voice, text});
}

}  // namespace

bool SpeechRun::operator==(const SpeechRun& other) const {
    return std::strcmp(Voice, other.Voice) == 0 && Text == other.Text;
}

std::vector<SpeechRun> SpeechRuns(const QString& name, const QString& pinyin) {
    // Full-width letters (ＣＰＵ, as a Chinese input method types them) are letters too.
    const QString text = name.normalized(QString::NormalizationForm_KC);
    const QStringList syllables = SyllablesFor(name, pinyin);
    qsizetype nextSyllable = 0;
    std::vector<SpeechRun> runs;
    qsizetype at = 0;
    while (at < text.size()) {
        const bool letters = IsLatinLetter(text[at]);
        qsizetype end = at;
        while (end < text.size() && IsLatinLetter(text[end]) == letters) ++end;
        const QString piece = text.mid(at, end - at);
        if (letters) AddRun(runs, LetterVoice, LetterRunText(piece));
        else AddRun(runs, MandarinVoice, WithSyllables(MandarinRunText(piece), syllables, nextSyllable));
        at = end;
    }
    return runs;
}

QString SpokenPhonemes(const QString& name, const QString& pinyin) {
    QStringList said;
    for (const SpeechRun& run : SpeechRuns(name, pinyin)) {
        UseVoice(run.Voice);
        const QByteArray text = run.Text.toUtf8();
        const void* position = text.constData();
        said << "[" + QString(run.Voice) + "]";
        while (position != nullptr)
            if (const char* phonemes = espeak_TextToPhonemes(&position, espeakCHARS_UTF8, espeakPHONEMES_IPA))
                said << QString::fromUtf8(phonemes).trimmed();
    }
    return said.join(' ');
}

QByteArray SpeakName(const QString& name, const QString& pinyin) {
    const int sampleRate = Engine();
    std::vector<short> samples;
    for (const SpeechRun& run : SpeechRuns(name, pinyin)) {
        UseVoice(run.Voice);
        const QByteArray text = run.Text.toUtf8();
        const espeak_ERROR result = espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8, nullptr, &samples);
        if (result != EE_OK || espeak_Synchronize() != EE_OK)
            throw SpeechFailed("语音合成读不了名称“" + name.toStdString() + "”");
    }
    if (samples.empty()) throw SpeechFailed("语音合成没有读出名称“" + name.toStdString() + "”");
    return WaveFile(samples, sampleRate);
}
