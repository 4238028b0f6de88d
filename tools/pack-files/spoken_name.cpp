#include "spoken_name.h"

#include <espeak-ng/speak_lib.h>

#include <QRegularExpression>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Chosen by its name: asking for the language "zh" picks the voice "cmn",
// which reads the pinyin as English words with the tone digits spoken.
constexpr const char* MandarinVoice = "cmn-latn-pinyin";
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
        if (rate <= 0) return rate;
        espeak_SetSynthCallback(SynthCallback);
        if (espeak_SetVoiceByName(MandarinVoice) != EE_OK) return -1;
        if (espeak_SetParameter(espeakRANGE, PitchRange, 0) != EE_OK) return -1;
        return rate;
    }();
    if (sampleRate <= 0)
        throw SpeechFailed("语音合成（libespeak-ng 的 " + std::string(MandarinVoice) +
                           " 语音）启动不了：请安装 espeak-ng-data");
    return sampleRate;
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

}  // namespace

QString SpokenText(const QString& name) {
    static const QRegularExpression capitals("[A-Z]{2,}");
    QString text = name;
    QRegularExpressionMatchIterator runs = capitals.globalMatch(name);
    // From the last run back, so the earlier runs' places stay right.
    std::vector<QRegularExpressionMatch> found;
    while (runs.hasNext()) found.push_back(runs.next());
    for (auto run = found.rbegin(); run != found.rend(); ++run) {
        QStringList letters;
        for (const QChar letter : run->captured()) letters << QString(letter);
        text.replace(run->capturedStart(), run->capturedLength(), " " + letters.join(' ') + " ");
    }
    return text.simplified();
}

QByteArray SpeakName(const QString& name) {
    const int sampleRate = Engine();
    const QByteArray text = SpokenText(name).toUtf8();
    std::vector<short> samples;
    const espeak_ERROR result = espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &samples);
    if (result != EE_OK || espeak_Synchronize() != EE_OK)
        throw SpeechFailed("语音合成读不了名称“" + name.toStdString() + "”");
    if (samples.empty()) throw SpeechFailed("语音合成没有读出名称“" + name.toStdString() + "”");
    return WaveFile(samples, sampleRate);
}
