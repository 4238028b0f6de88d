// SPDX-License-Identifier: GPL-3.0-or-later
// The music file check, and loading what passes it onto the audio output
// (SDL's dummy driver): the piece's synthesizer is built (the soundfont cut
// down to what the piece names, FluidSynth's player given the piece), then
// the piece is started, rewound, started again and paused.
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_check.h"
#include "media/midi_file.h"
#include "media/music_piece.h"
#include "media/music_preparer.h"
#include "platform/audio_output.h"

namespace {

QCoreApplication* Application = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The piece hears of its end through Qt's event queue.
    Application = new QCoreApplication(*argc, *argv);
    std::atexit(CloseAudioOutput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!LooksLikeMidi(bytes)) return 0;
    {
        const std::unique_ptr<MusicPiece> piece = MusicPiece::Load(bytes);
        // Only a file the player's form cannot be made of is refused.
        FUZZ_EXPECT(piece != nullptr || MidiForPlayer(bytes).isEmpty());
        if (piece == nullptr) return 0;
        // Each input's synthesizer is built before the next is asked for:
        // the worker's queue never grows, and FluidSynth reads every input.
        PreparedMusic::WaitForWorker();
        if (piece->Play()) {
            piece->Rewind();
            piece->Play();
            piece->Pause();
        }
        FUZZ_EXPECT(!piece->IsPlaying());
    }
    // What letting the piece go left behind: the synthesizer freed on the worker.
    PreparedMusic::WaitForWorker();
    QCoreApplication::processEvents();
    return 0;
}
