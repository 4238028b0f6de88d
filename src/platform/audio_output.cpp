#include "platform/audio_output.h"
#include "platform/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

namespace {

constexpr int OutputFrequency = 44100;
constexpr int OutputChannels = 2;
constexpr int ChunkSamples = 2048;
constexpr const char* GeneralMidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

bool OutputOpen = false;

// FluidSynth needs a soundfont before the first MIDI file is loaded. A
// soundfont chosen in the environment wins over ours.
void ChooseSoundFont() {
    const char* chosen = std::getenv("SDL_SOUNDFONTS");
    if (chosen == nullptr || *chosen == '\0') Mix_SetSoundFonts(GeneralMidiSoundFont);
}

bool OpenOutput() {
    // SDL would otherwise take over SIGINT and SIGTERM and turn them into
    // events nobody reads, so the program could no longer be ended by them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Without MIDI support the answer sounds still play; the music device
    // then fails to load its file.
    Mix_Init(MIX_INIT_MID);
    ChooseSoundFont();
    if (Mix_OpenAudio(OutputFrequency, MIX_DEFAULT_FORMAT, OutputChannels, ChunkSamples) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Channel 0 belongs to the answer sounds alone.
    Mix_ReserveChannels(1);
    return true;
}

}  // namespace

bool EnsureAudioOutput() {
    if (!OutputOpen) OutputOpen = OpenOutput();
    return OutputOpen;
}

bool AudioOutputIsOpen() {
    return OutputOpen;
}

// The music device frees its piece before this is called.
void CloseAudioOutput() {
    if (!OutputOpen) return;
    StopSounds();
    ForgetSoundCache();
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    OutputOpen = false;
}
