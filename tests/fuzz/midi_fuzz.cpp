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
#include "media/midi_file.h"
#include "media/music_piece.h"
#include "media/music_preparer.h"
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
    {
        const std::unique_ptr<MusicPiece> piece = MusicPiece::Load(bytes);
        // Only a file the player's form cannot be made of is refused.
        FUZZ_EXPECT(piece != nullptr || MidiForPlayer(bytes).isEmpty());
        if (piece == nullptr) return 0;
        // Each input's pass is loaded before the next is asked for: the
        // worker's queue never grows, and FluidSynth reads every input.
        MusicPass::WaitForWorker();
        if (piece->Play()) piece->Pause();
        FUZZ_EXPECT(!piece->IsPlaying());
    }
    // What letting the piece go left behind: the worker's clean-up and the
    // music freed through the event queue.
    MusicPass::WaitForWorker();
    QCoreApplication::processEvents();
    return 0;
}
