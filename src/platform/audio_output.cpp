// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio_output.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <functional>
#include <vector>

namespace {

constexpr int OutputFrequency = 44100;
constexpr int OutputChannels = 2;
constexpr int ChunkSamples = 2048;

bool OutputOpen = false;
// The device SDL_mixer plays on; 0 when it could not be told, and the output
// then never sleeps.
SDL_AudioDeviceID OutputDevice = 0;
// Read by the threads that start sounds; changed on the output's thread.
std::atomic<bool> Asleep{false};
std::atomic<int> AwakeHolds{0};
std::atomic<bool> MusicSounding{false};
std::atomic<bool> SleepCheckQueued{false};
// Lives on the thread that opened the output; the sleep check runs there,
// because the lock that holds the device still belongs to that thread.
QObject* OutputThreadRelay = nullptr;

// SDL_mixer keeps its device to itself. It is the one device of this program,
// so it is the one whose status is not "stopped".
SDL_AudioDeviceID FindOutputDevice() {
    constexpr SDL_AudioDeviceID HighestId = 32;
    SDL_AudioDeviceID found = 0;
    for (SDL_AudioDeviceID id = 2; id <= HighestId; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED) continue;
        if (found != 0) return 0;
        found = id;
    }
    return found;
}

void SDLCALL ChannelFinished(int) { SleepAudioOutputWhenSilent(); }

bool OpenOutput() {
    // SDL would otherwise take over SIGINT and SIGTERM and turn them into
    // events nobody reads, so the program could no longer be ended by them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // SDL_mixer plays no music of its own: the music renders itself into the
    // output through the music hook, so no decoder of SDL_mixer's is started.
    if (Mix_OpenAudio(OutputFrequency, MIX_DEFAULT_FORMAT, OutputChannels, ChunkSamples) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Channel 0 belongs to the answer sounds alone, channel 1 to the spoken
    // names, so neither cuts the other off.
    Mix_ReserveChannels(2);
    OutputDevice = FindOutputDevice();
    OutputThreadRelay = new QObject;
    Mix_ChannelFinished(ChannelFinished);
    return true;
}

bool OnOutputThread() { return OutputThreadRelay != nullptr && OutputThreadRelay->thread() == QThread::currentThread(); }

bool EverythingSilent() {
    if (AwakeHolds.load() > 0) return false;
    if (Mix_Playing(-1) > 0) return false;
    return !MusicSounding.load();
}

void SleepIfSilent() {
    SleepCheckQueued.store(false);
    if (!OutputOpen || Asleep || OutputDevice == 0 || !OnOutputThread()) return;
    if (!EverythingSilent()) return;
    SDL_LockAudioDevice(OutputDevice);
    Asleep = true;
}

}  // namespace

bool EnsureAudioOutput() {
    if (!OutputOpen) {
        OutputOpen = OpenOutput();
        if (OutputOpen) SleepAudioOutputWhenSilent();  // in case nothing ever plays
    }
    WakeAudioOutput();
    return OutputOpen;
}

int AudioOutputFrequency() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!OutputOpen || Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0) return OutputFrequency;
    return frequency;
}

bool AudioOutputIsOpen() {
    return OutputOpen;
}

bool AudioOutputIsAwake() {
    return OutputOpen && !Asleep;
}

void WakeAudioOutput() {
    if (!Asleep || !OnOutputThread()) return;
    Asleep = false;
    SDL_UnlockAudioDevice(OutputDevice);
}

bool AudioOutputAsleep() { return OutputOpen && Asleep.load(); }

bool OnAudioOutputThread() { return OnOutputThread(); }

void RunOnAudioOutputThread(std::function<void()> step) {
    QObject* relay = OutputThreadRelay;
    if (relay == nullptr) return step();
    QMetaObject::invokeMethod(relay, std::move(step), Qt::QueuedConnection);
}

void SleepAudioOutputWhenSilent() {
    QObject* relay = OutputThreadRelay;
    if (relay == nullptr || SleepCheckQueued.exchange(true)) return;
    QMetaObject::invokeMethod(relay, [] { SleepIfSilent(); }, Qt::QueuedConnection);
}

void SetMusicSounding(bool sounding) {
    if (MusicSounding.exchange(sounding) && !sounding) SleepAudioOutputWhenSilent();
}

bool MusicSoundingNow() { return MusicSounding.load(); }

void HoldAudioOutputAwake() {
    AwakeHolds.fetch_add(1);
}

void ReleaseAudioOutputHold() {
    if (AwakeHolds.fetch_sub(1) == 1) SleepAudioOutputWhenSilent();
}

namespace {

// Never destroyed: the output may be closed by an exit handler, after the
// statics made since that handler was registered are gone.
std::vector<std::function<void()>>& StepsBeforeClose() {
    static auto* steps = new std::vector<std::function<void()>>;
    return *steps;
}

}  // namespace

void RunBeforeAudioOutputCloses(std::function<void()> step) { StepsBeforeClose().push_back(std::move(step)); }

// The music device frees its piece before this is called.
void CloseAudioOutput() {
    if (!OutputOpen) return;
    // The device thread must run again before SDL can stop it.
    WakeAudioOutput();
    for (const auto& step : StepsBeforeClose()) step();
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete OutputThreadRelay;
    OutputThreadRelay = nullptr;
    OutputDevice = 0;
    SleepCheckQueued.store(false);
    OutputOpen = false;
}
