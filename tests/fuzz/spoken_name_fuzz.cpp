// SPDX-License-Identifier: GPL-3.0-or-later
// A spoken name's file (image\sN.wav): the header check, and what passes it
// decoded by SDL_mixer on the audio output (SDL's dummy driver), as the
// spoken-name player does.
#include <QCoreApplication>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/audio_output.h"
#include "formats/wave_header.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The output's sleep checks are posted through Qt's event queue.
    new QCoreApplication(*argc, *argv);
    if (!EnsureAudioOutput()) std::abort();
    std::atexit(CloseAudioOutput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size > MostSpokenNameBytes) return 0;  // never read by the player
    const std::optional<WaveFacts> facts = ReadWaveHeader(bytes);
    // The check names a reason exactly for the files the player refuses.
    FUZZ_EXPECT(WaveHeaderProblem(bytes).empty() == facts.has_value());
    if (!facts) return 0;
    FUZZ_EXPECT(facts->DataBytes > 0 && facts->DataBytes <= size);
    FUZZ_EXPECT(facts->Channels >= 1 && facts->Channels <= 2);
    FUZZ_EXPECT(facts->Seconds > 0 && facts->Seconds * facts->SampleRate * facts->Channels * facts->BitsPerSample / 8 <=
                                          double(size));
    if (facts->Seconds > MostSpokenNameSeconds) return 0;
    SDL_RWops* source = SDL_RWFromConstMem(data, int(size));
    FUZZ_EXPECT(source != nullptr);
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1)) Mix_FreeChunk(chunk);
    return 0;
}
