// SPDX-License-Identifier: GPL-3.0-or-later
// The music file check and the form the player is given (unwrapped, tracks
// merged, SMPTE time turned into ticks per quarter note), without loading it:
// thousands of inputs a second where loading allows a few dozen.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "media/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool looksLikeMidi = LooksLikeMidi(bytes);
    const QByteArray playable = MidiForPlayer(bytes);
    FUZZ_EXPECT(looksLikeMidi || playable.isEmpty());
    if (playable.isEmpty()) return 0;
    // A plain file the check takes, already in the player's form, and never
    // much larger than the input: each event gains at most its status byte,
    // the file a header and a tempo event.
    FUZZ_EXPECT(LooksLikeMidi(playable) && playable.startsWith("MThd"));
    FUZZ_EXPECT(MidiForPlayer(playable) == playable);
    FUZZ_EXPECT(playable.size() <= 2 * bytes.size() + 64);
    return 0;
}
