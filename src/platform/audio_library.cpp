#include "platform/audio_library.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <future>
#include <mutex>

namespace {

constexpr const char* MixerLibrary = "libSDL2_mixer-2.0.so.0";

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
    F(int, Mix_Init, (int flags), (flags), 0)                                                                  \
    F(void, Mix_Quit, (void), (), )                                                                            \
    F(int, Mix_SetSoundFonts, (const char* paths), (paths), 0)                                                 \
    F(int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunkSize),                         \
      (frequency, format, channels, chunkSize), -1)                                                            \
    F(void, Mix_CloseAudio, (void), (), )                                                                      \
    F(int, Mix_ReserveChannels, (int count), (count), 0)                                                       \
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
    F(int, Mix_PausedMusic, (void), (), 0)

struct AudioLibrary {
#define AUDIO_POINTER(Result, Name, Parameters, Arguments, Fallback) Result(SDLCALL* Name) Parameters = nullptr;
    AUDIO_FUNCTIONS(AUDIO_POINTER)
#undef AUDIO_POINTER
};

// Loaded once; every function must be found, or the library counts as absent.
bool Load(AudioLibrary& library) {
    void* handle = dlopen(MixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    bool complete = true;
#define AUDIO_FIND(Result, Name, Parameters, Arguments, Fallback)                       \
    library.Name = reinterpret_cast<Result(SDLCALL*) Parameters>(dlsym(handle, #Name)); \
    complete = complete && library.Name != nullptr;
    AUDIO_FUNCTIONS(AUDIO_FIND)
#undef AUDIO_FIND
    return complete;
}

struct Loading {
    std::mutex Lock;
    std::shared_future<bool> Loaded;
    AudioLibrary Library;
};

Loading& TheLoading() {
    static Loading loading;
    return loading;
}

std::shared_future<bool> LoadingStarted(std::launch how) {
    Loading& loading = TheLoading();
    std::lock_guard<std::mutex> hold(loading.Lock);
    if (!loading.Loaded.valid())
        loading.Loaded = std::async(how, [&loading] { return Load(loading.Library); }).share();
    return loading.Loaded;
}

// The library's functions once it is loaded; none without it.
const AudioLibrary* Library() {
    static const AudioLibrary* library = AudioLibraryLoaded() ? &TheLoading().Library : nullptr;
    return library;
}

}  // namespace

void StartLoadingAudioLibrary() { LoadingStarted(std::launch::async); }

bool AudioLibraryLoaded() { return LoadingStarted(std::launch::deferred).get(); }

// The program's calls, handed on.
#define AUDIO_FORWARD(Result, Name, Parameters, Arguments, Fallback) \
    Result SDLCALL Name Parameters {                                  \
        const AudioLibrary* library = Library();                      \
        if (library == nullptr) return Fallback;                      \
        return library->Name Arguments;                               \
    }
AUDIO_FUNCTIONS(AUDIO_FORWARD)
#undef AUDIO_FORWARD
