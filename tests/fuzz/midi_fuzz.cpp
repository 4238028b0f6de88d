// The music file check, and loading what passes it onto the audio output
// (SDL's dummy driver): the piece is started and paused. (Rewinding would
// only load it again: FluidSynth makes a new synthesizer for every load,
// tens of milliseconds that bound how fast this harness runs.)
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fuzz/fuzz_check.h"
#include "media/music_piece.h"
#include "platform/audio_output.h"

namespace {

QCoreApplication* Application = nullptr;
std::filesystem::path EmptySoundFont;

void RemoveEmptySoundFont() {
    std::error_code ignored;
    std::filesystem::remove(EmptySoundFont, ignored);
}

// FluidSynth reads the whole soundfont for every piece loaded, which would
// make each input cost a third of a second. A soundfont without instruments
// loads at once; the MIDI data is read and played the same, in silence.
void ChooseEmptySoundFont() {
    std::string path = (std::filesystem::temp_directory_path() / "tesselka-fuzz-XXXXXX.sf2").string();
    const int file = mkstemps(path.data(), 4);
    if (file < 0) std::abort();
    close(file);
    EmptySoundFont = path;
    std::atexit(RemoveEmptySoundFont);
    setenv("SDL_SOUNDFONTS", path.c_str(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ChooseEmptySoundFont();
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
    return 0;
}
