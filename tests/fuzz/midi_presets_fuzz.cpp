// SPDX-License-Identifier: GPL-3.0-or-later
// Which presets a tune names, on hostile files: never a crash, and when the
// answer is not "the whole font", presets a MIDI file can name at all.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "media/midi_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<std::vector<PresetRequest>> presets = PresetsNamedByMidi(bytes);
    if (!presets) return 0;
    // Sorted, each once.
    FUZZ_EXPECT(std::adjacent_find(presets->begin(), presets->end(), std::greater_equal<>()) == presets->end());
    for (const PresetRequest& preset : *presets) {
        FUZZ_EXPECT(preset.Program >= 0 && preset.Program < 128);
        FUZZ_EXPECT(preset.Drums ? preset.Bank == DrumBank : preset.Bank >= 0 && preset.Bank < 128);
    }
    return 0;
}
