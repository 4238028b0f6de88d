// The music file check, and loading what passes it onto the audio output
// (SDL's dummy driver): the piece is started, paused and rewound.
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_check.h"
#include "media/music_piece.h"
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
    const std::unique_ptr<MusicPiece> piece = MusicPiece::Load(bytes);
    FUZZ_EXPECT(piece != nullptr);
    if (piece->Play()) piece->Pause();
    FUZZ_EXPECT(!piece->IsPlaying());
    piece->Rewind();
    return 0;
}
