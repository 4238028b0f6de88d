// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio_library.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <future>
#include <mutex>

namespace {

// Gives the program its own definitions of the SDL, SDL_mixer and FluidSynth functions it calls,
// each handing the call on to a library opened at run time with dlopen. Two function lists are
// each expanded three times: into a table of pointers, into the lookups that fill it, and into the
// forwarding definitions. One shared Loading object holds both tables and a future that becomes
// ready once they are filled. The first forwarded call waits for that future, or does the loading
// itself if nobody started it earlier. Without a library, its forwarders return the fallbacks
// named in the list.
constexpr const char* MixerLibrary = "libSDL2_mixer-2.0.so.0";
// The music's synthesizer, driven directly (SDL_mixer's own MIDI player
// cannot be told how much of the soundfont to read or how many voices to
// keep). SDL_mixer brings it along anyway.
constexpr const char* SynthLibraryFile = "libfluidsynth.so.3";

// Every function of SDL and SDL_mixer the program calls: its result type,
// name, parameters, the arguments handed on, and what it gives without the
// library.
#define AUDIO_FUNCTIONS(F)                                                                                     \
    F(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                                     \
    F(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )                                                      \
    F(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)                  \
    F(SDL_RWops*, SDL_RWFromConstMem, (const void* memory, int size), (memory, size), nullptr)                 \
    F(SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID device), (device), SDL_AUDIO_STOPPED)      \
    F(void, SDL_LockAudioDevice, (SDL_AudioDeviceID device), (device), )                                       \
    F(void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID device), (device), )                                     \
    F(SDL_AudioStream*, SDL_NewAudioStream,                                                                    \
      (SDL_AudioFormat fromFormat, Uint8 fromChannels, int fromRate, SDL_AudioFormat toFormat,                 \
       Uint8 toChannels, int toRate),                                                                          \
      (fromFormat, fromChannels, fromRate, toFormat, toChannels, toRate), nullptr)                             \
    F(int, SDL_AudioStreamPut, (SDL_AudioStream * stream, const void* data, int bytes), (stream, data, bytes), -1) \
    F(int, SDL_AudioStreamGet, (SDL_AudioStream * stream, void* data, int bytes), (stream, data, bytes), -1)   \
    F(int, SDL_AudioStreamAvailable, (SDL_AudioStream * stream), (stream), 0)                                  \
    F(void, SDL_AudioStreamClear, (SDL_AudioStream * stream), (stream), )                                      \
    F(void, SDL_FreeAudioStream, (SDL_AudioStream * stream), (stream), )                                       \
    F(int, Mix_Init, (int flags), (flags), 0)                                                                  \
    F(void, Mix_Quit, (void), (), )                                                                            \
    F(int, Mix_SetSoundFonts, (const char* paths), (paths), 0)                                                 \
    F(int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunkSize),                         \
      (frequency, format, channels, chunkSize), -1)                                                            \
    F(void, Mix_CloseAudio, (void), (), )                                                                      \
    F(int, Mix_ReserveChannels, (int count), (count), 0)                                                       \
    F(void, Mix_SetPostMix, (void(SDLCALL * mix)(void* context, Uint8* stream, int bytes), void* context),     \
      (mix, context), )                                                                                        \
    F(int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels), (frequency, format, channels), 0)   \
    F(void, Mix_ChannelFinished, (void(SDLCALL * finished)(int channel)), (finished), )                        \
    F(Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * source, int freeSource), (source, freeSource), nullptr)         \
    F(void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk), )                                                     \
    F(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops), -1)           \
    F(int, Mix_HaltChannel, (int channel), (channel), 0)                                                       \
    F(int, Mix_Playing, (int channel), (channel), 0)                                                           \
    F(Mix_Chunk*, Mix_GetChunk, (int channel), (channel), nullptr)                                             \
    F(Mix_Music*, Mix_LoadMUSType_RW, (SDL_RWops * source, Mix_MusicType type, int freeSource),                \
      (source, type, freeSource), nullptr)                                                                     \
    F(void, Mix_FreeMusic, (Mix_Music * music), (music), )                                                     \
    F(void, Mix_HookMusicFinished, (void(SDLCALL * finished)(void)), (finished), )                             \
    F(int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops), -1)                                  \
    F(void, Mix_PauseMusic, (void), (), )                                                                      \
    F(void, Mix_ResumeMusic, (void), (), )                                                                     \
    F(int, Mix_HaltMusic, (void), (), 0)                                                                       \
    F(int, Mix_PlayingMusic, (void), (), 0)                                                                    \
    F(int, Mix_PausedMusic, (void), (), 0)                                                                     \
    F(void, Mix_HookMusic, (void(SDLCALL * mix)(void* context, Uint8* stream, int bytes), void* context),      \
      (mix, context), )

// Every function of FluidSynth the program calls, the same way.
#define SYNTH_FUNCTIONS(F)                                                                                     \
    F(fluid_settings_t*, new_fluid_settings, (void), (), nullptr)                                              \
    F(void, delete_fluid_settings, (fluid_settings_t * settings), (settings), )                                \
    F(int, fluid_settings_setnum, (fluid_settings_t * settings, const char* name, double value),               \
      (settings, name, value), FLUID_FAILED)                                                                   \
    F(int, fluid_settings_setint, (fluid_settings_t * settings, const char* name, int value),                  \
      (settings, name, value), FLUID_FAILED)                                                                   \
    F(fluid_synth_t*, new_fluid_synth, (fluid_settings_t * settings), (settings), nullptr)                     \
    F(void, delete_fluid_synth, (fluid_synth_t * synth), (synth), )                                            \
    F(void, fluid_synth_set_gain, (fluid_synth_t * synth, float gain), (synth, gain), )                        \
    F(int, fluid_synth_sfload, (fluid_synth_t * synth, const char* file, int reset), (synth, file, reset),     \
      FLUID_FAILED)                                                                                            \
    F(void, fluid_synth_add_sfloader, (fluid_synth_t * synth, fluid_sfloader_t* loader), (synth, loader), )    \
    F(fluid_sfloader_t*, new_fluid_defsfloader, (fluid_settings_t * settings), (settings), nullptr)            \
    F(int, fluid_sfloader_set_callbacks,                                                                       \
      (fluid_sfloader_t * loader, fluid_sfloader_callback_open_t open, fluid_sfloader_callback_read_t read,    \
       fluid_sfloader_callback_seek_t seek, fluid_sfloader_callback_tell_t tell,                               \
       fluid_sfloader_callback_close_t close),                                                                 \
      (loader, open, read, seek, tell, close), FLUID_FAILED)                                                   \
    F(int, fluid_synth_write_s16,                                                                              \
      (fluid_synth_t * synth, int frames, void* left, int leftOffset, int leftStep, void* right,               \
       int rightOffset, int rightStep),                                                                        \
      (synth, frames, left, leftOffset, leftStep, right, rightOffset, rightStep), FLUID_FAILED)                \
    F(int, fluid_synth_get_active_voice_count, (fluid_synth_t * synth), (synth), 0)                            \
    F(fluid_player_t*, new_fluid_player, (fluid_synth_t * synth), (synth), nullptr)                            \
    F(void, delete_fluid_player, (fluid_player_t * player), (player), )                                        \
    F(int, fluid_player_add_mem, (fluid_player_t * player, const void* buffer, size_t length),                 \
      (player, buffer, length), FLUID_FAILED)                                                                  \
    F(int, fluid_player_play, (fluid_player_t * player), (player), FLUID_FAILED)                               \
    F(int, fluid_player_stop, (fluid_player_t * player), (player), FLUID_FAILED)                               \
    F(int, fluid_player_seek, (fluid_player_t * player, int ticks), (player, ticks), FLUID_FAILED)             \
    F(int, fluid_player_get_status, (fluid_player_t * player), (player), FLUID_PLAYER_DONE)                   \
    F(fluid_log_function_t, fluid_set_log_function, (int level, fluid_log_function_t log, void* data),        \
      (level, log, data), nullptr)                                                                             \
    F(void, fluid_default_log_function, (int level, const char* message, void* data), (level, message, data), )

// Turns a list entry into a pointer field named after the function, so Mix_Init becomes
// int(SDLCALL* Mix_Init)(int flags) = nullptr. SDLCALL is SDL's calling convention and empty on
// Linux, so it fits the FluidSynth entries too.
#define LIBRARY_POINTER(Result, Name, Parameters, Arguments, Fallback) Result(SDLCALL* Name) Parameters = nullptr;
// The fields come from the same list as the lookups and forwarders, so a function added to the
// list gains all three at once and none can be forgotten.
struct AudioLibrary {
    AUDIO_FUNCTIONS(LIBRARY_POINTER)
};
// Kept apart from AudioLibrary so that each table can be found complete or not on its own.
struct SynthFunctions {
    SYNTH_FUNCTIONS(LIBRARY_POINTER)
};
#undef LIBRARY_POINTER

// Expects library, handle and complete to be in scope where it is expanded. The name is looked up
// through the handle, which searches the opened library and its dependencies and not the forwarder
// of the same name defined below. The assignment comes before the test, so a miss clears complete
// for good but the remaining names are still looked up.
#define LIBRARY_FIND(Result, Name, Parameters, Arguments, Fallback)                     \
    library.Name = reinterpret_cast<Result(SDLCALL*) Parameters>(dlsym(handle, #Name)); \
    complete = complete && library.Name != nullptr;

// Loaded once; every function must be found, or the library counts as absent.
bool Load(AudioLibrary& library) {
    // RTLD_NOW resolves the library's own symbols here, so an unusable one fails at this point and
    // not in a later call. RTLD_LOCAL keeps its symbols out of the lookups of libraries opened
    // afterwards. The handle is not stored or closed: the library must stay mapped as long as the
    // pointers are used.
    void* handle = dlopen(MixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    bool complete = true;
    // The SDL_ names are found through this handle as well, because dlsym also searches the
    // libraries SDL_mixer depends on. If Mix_Init is found and Mix_Quit is not, the result is
    // false although some pointers are set; Library() then hands out no table.
    AUDIO_FUNCTIONS(LIBRARY_FIND)
    return complete;
}

// The same steps for FluidSynth, chosen by the argument's type. Its result is reported separately,
// so a failure here leaves the audio functions usable.
bool Load(SynthFunctions& library) {
    // If SDL_mixer has already brought this library into the process, dlopen gives the copy that
    // is loaded and not a second one.
    void* handle = dlopen(SynthLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    bool complete = true;
    SYNTH_FUNCTIONS(LIBRARY_FIND)
    return complete;
}
#undef LIBRARY_FIND

// The state shared by all callers. The tables and SynthFound have no lock of their own: the
// loading task writes them before the future becomes ready, and they may be read only after
// waiting for it.
struct Loading {
    // Guards the check and the creation of Loaded; without it two first callers could both start a
    // load into the same tables.
    std::mutex Lock;
    // Not valid until the first request. It is a shared future because get() is called on it many
    // times, which a plain std::future does not allow.
    std::shared_future<bool> Loaded;
    AudioLibrary Library;
    // Found with the audio library, on the same thread; the music alone needs it.
    SynthFunctions Synth;
    // Stays false when the audio library fails to load, since FluidSynth is then not tried.
    bool SynthFound = false;
};

// A local static is built on first use, under the language's own guard against concurrent
// initialisation, so this works however early it is called. The loading task can refer to it after
// the caller that started it has returned.
Loading& TheLoading() {
    static Loading loading;
    return loading;
}

// Starts the load if nobody has and returns its future. Only the first caller's policy counts:
// after an async start a deferred request just gets the running load, and after a deferred start
// an async request starts no thread.
std::shared_future<bool> LoadingStarted(std::launch how) {
    Loading& loading = TheLoading();
    // Held only while the task is set up, not while libraries load: an async task runs on another
    // thread, and a deferred one runs in get(), after this function has returned.
    std::lock_guard<std::mutex> hold(loading.Lock);
    if (!loading.Loaded.valid())
        loading.Loaded = std::async(how, [&loading] {
                             if (!Load(loading.Library)) return false;
                             // Stored beside the result and not merged into it, so that sound
                             // effects still work where FluidSynth is missing.
                             loading.SynthFound = Load(loading.Synth);
                             return true;
                         }).share();
    // Each caller gets its own copy, made while the lock is still held, and can wait on it without
    // touching the shared member.
    return loading.Loaded;
}

// The library's functions once it is loaded; none without it.
const AudioLibrary* Library() {
    // Settled once for the whole run, null included. The first call may block until loading ends,
    // and threads arriving meanwhile wait for this initialisation; later calls go without the
    // mutex and the future.
    static const AudioLibrary* library = AudioLibraryLoaded() ? &TheLoading().Library : nullptr;
    return library;
}

const SynthFunctions* Synth() {
    // The order of the test matters: AudioLibraryLoaded() waits for the task, and only then may
    // SynthFound be read.
    static const SynthFunctions* library =
        AudioLibraryLoaded() && TheLoading().SynthFound ? &TheLoading().Synth : nullptr;
    return library;
}

}  // namespace

// Returns without waiting. Dropping the last future of an async task would block until the task
// ends, but the copy kept in Loading means the one dropped here is not the last.
void StartLoadingAudioLibrary() { LoadingStarted(std::launch::async); }

// Waits for a load in progress, or runs a deferred one on the calling thread, so the first call
// can take as long as opening both libraries. Later calls return the stored result.
bool AudioLibraryLoaded() { return LoadingStarted(std::launch::deferred).get(); }

// False both when FluidSynth is missing or incomplete and when the audio library itself did not
// load. Like AudioLibraryLoaded(), it may wait for the load.
bool SynthLibraryLoaded() { return Synth() != nullptr; }

// The program's calls, handed on.
#define AUDIO_FORWARD(Result, Name, Parameters, Arguments, Fallback) \
    Result SDLCALL Name Parameters {                                  \
        const AudioLibrary* library = Library();                      \
        if (library == nullptr) return Fallback;                      \
        return library->Name Arguments;                               \
    }
// These definitions match the declarations in the libraries' headers, and so take their C linkage
// and satisfy calls from the rest of the program. Without the library Mix_OpenAudio returns -1,
// which callers see as an ordinary failure. For void functions the fallback is empty and the line
// becomes a plain return.
AUDIO_FUNCTIONS(AUDIO_FORWARD)
#undef AUDIO_FORWARD

#define SYNTH_FORWARD(Result, Name, Parameters, Arguments, Fallback) \
    Result Name Parameters {                                          \
        const SynthFunctions* library = Synth();                 \
        if (library == nullptr) return Fallback;                      \
        return library->Name Arguments;                               \
    }
SYNTH_FUNCTIONS(SYNTH_FORWARD)
#undef SYNTH_FORWARD
