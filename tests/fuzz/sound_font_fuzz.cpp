// SPDX-License-Identifier: GPL-3.0-or-later
// The soundfont subset and the check made before the music opens, on hostile
// fonts, SoundFont 2 and SoundFont 3 (Ogg Vorbis samples) alike. The input's
// first byte tells how many requests follow (up to 7), two bytes each: a
// bank (0xFF for the drum bank, on the drum channel) and a program. When the
// first byte's top bit is set, four bytes follow them: the lowest and highest
// key and velocity every request's notes have. The rest is the font.
#include <QBuffer>
#include <QtEndian>

#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "media/sound_font_check.h"
#include "media/sound_font_subset.h"

namespace {

QByteArray SubsetOf(const QByteArray& font, const std::vector<PresetRequest>& wanted, const NotesByPreset& notes) {
    QBuffer buffer;
    buffer.setData(font);
    FUZZ_EXPECT(buffer.open(QIODevice::ReadOnly));
    return SoundFontSubset(buffer, wanted, notes);
}

std::bitset<128> Between(std::uint8_t low, std::uint8_t high) {
    std::bitset<128> set;
    for (int i = low & 0x7F; i <= (high & 0x7F); ++i) set.set(std::size_t(i));
    return set;
}

bool Loadable(const QByteArray& font) {
    QBuffer buffer;
    buffer.setData(font);
    FUZZ_EXPECT(buffer.open(QIODevice::ReadOnly));
    return SoundFontLoadable(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t count = std::min<std::size_t>(data[0] % 8, (size - 1) / 2);
    std::vector<PresetRequest> wanted;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t bank = data[1 + 2 * i], program = data[2 + 2 * i] & 0x7F;
        wanted.push_back(bank == 0xFF ? PresetRequest{DrumBank, program, true} : PresetRequest{bank & 0x7F, program, false});
    }
    std::size_t fontAt = 1 + 2 * count;
    NotesByPreset notes;
    if ((data[0] & 0x80) != 0 && size >= fontAt + 4) {
        const NoteRange range{Between(data[fontAt], data[fontAt + 1]), Between(data[fontAt + 2], data[fontAt + 3])};
        for (const PresetRequest& request : wanted) notes[request] = range;
        fontAt += 4;
    }
    const QByteArray font(reinterpret_cast<const char*>(data + fontAt), qsizetype(size - fontAt));
    const bool loadable = Loadable(font);
    const QByteArray subset = SubsetOf(font, wanted, notes);
    if (subset.isEmpty()) return 0;
    // A whole RIFF file, and its own subset for the same requests and notes: it holds
    // exactly what they resolve to, and in the form it is read back in.
    FUZZ_EXPECT(subset.startsWith("RIFF") && subset.mid(8, 4) == "sfbk");
    FUZZ_EXPECT(qFromLittleEndian<quint32>(subset.constData() + 4) + 8 == quint32(subset.size()));
    FUZZ_EXPECT(SubsetOf(subset, wanted, notes) == subset);
    // What the synth is given passes the check a user's font must pass, if
    // the font it was cut from did.
    FUZZ_EXPECT(!loadable || Loadable(subset));
    FUZZ_EXPECT(subset.size() <= font.size() + MostKeptSampleBytes);
    return 0;
}
