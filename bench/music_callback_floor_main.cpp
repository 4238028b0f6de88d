// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the music's CPU time: FluidSynth rendering the tune the old
// way, as SDL_mixer drove it, in SDL's audio callback: 44.1 kHz, the output's
// blocks of 2048 frames, as many voices as the program keeps for the tune,
// reverb and chorus on, gain 1.0. Prints the CPU seconds of the whole
// process over the measured time, after a warm-up past the first notes.
//   music_callback_floor <midi file> <soundfont> <voices> <warm-up ms> <measured ms>
#include <SDL.h>
#include <fluidsynth.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

void SDLCALL RenderMusic(void* synth, Uint8* stream, int bytes) {
    const int frames = bytes / 4;
    fluid_synth_write_s16(static_cast<fluid_synth_t*>(synth), frames, stream, 0, 2, stream, 1, 2);
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setint(settings, "synth.polyphony", std::atoi(argv[3]));
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_set_gain(synth, 1.0f);
    if (fluid_synth_sfload(synth, argv[2], 1) == FLUID_FAILED) return 1;
    fluid_player_t* player = new_fluid_player(synth);
    if (fluid_player_add(player, argv[1]) != FLUID_OK) return 1;
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return 1;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 2048;
    wanted.callback = RenderMusic;
    wanted.userdata = synth;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) return 1;
    fluid_player_play(player);
    SDL_PauseAudioDevice(device, 0);
    SDL_Delay(Uint32(std::atoi(argv[4])));
    const double start = ProcessCpuSeconds();
    SDL_Delay(Uint32(std::atoi(argv[5])));
    std::printf("%.6f\n", ProcessCpuSeconds() - start);
    SDL_CloseAudioDevice(device);
    SDL_Quit();
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return 0;
}
