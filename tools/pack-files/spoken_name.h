// The spoken name of an item (image/sN.wav), made with libespeak-ng's
// Mandarin voice. Shared by the sample pack's generator and tesselka-pack,
// so the sample and a teacher's pack sound alike. Use from one thread only,
// as libespeak-ng must be.
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The speech engine could not be started or refused the text.
struct SpeechFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text as the voice is given it: runs of two or more Latin capitals are
// spaced out ("CPU" -> "C P U"), so that they are spelled letter by letter
// instead of read as one made-up syllable.
QString SpokenText(const QString& name);

// A RIFF WAVE file (PCM, 16-bit mono at the engine's rate, 22050 Hz) of the
// name spoken by the voice cmn-latn-pinyin with a pitch range of 100, so
// the tones are clearly heard. Throws SpeechFailed.
QByteArray SpeakName(const QString& name);
