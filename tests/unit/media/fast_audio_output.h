// SPDX-License-Identifier: GPL-3.0-or-later
// The audio output on SDL's disk driver with no delay between its buffers
// (SDL_DISKAUDIODELAY=0): the audio thread mixes as fast as it can, the
// music rendered by FluidSynth through SDL_mixer's music hook as in the
// program, and the stream written to a file. A piece then plays in a small
// part of its length, so a test measures how long it is in the frames the
// music rendered into the stream (PreparedMusic::FramesRendered) at the
// output's rate, never on the clock.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QTemporaryDir>
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "media/music_preparer.h"
#include "platform/audio_output.h"

class FastAudioOutput {
public:
    // Opens on the next use; an output an earlier test opened on another
    // driver is closed first (no piece may be open).
    FastAudioOutput() : PreviousDriver(qgetenv("SDL_AUDIODRIVER")) {
        CloseAudioOutput();
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIODELAY", "0");
        qputenv("SDL_DISKAUDIOFILE", StreamFile().toLocal8Bit());
    }
    // Closes the output (the piece must be closed by then) and leaves the
    // driver as it was for the tests after this one.
    ~FastAudioOutput() {
        CloseAudioOutput();
        qputenv("SDL_AUDIODRIVER", PreviousDriver);
        qunsetenv("SDL_DISKAUDIODELAY");
        qunsetenv("SDL_DISKAUDIOFILE");
    }
    FastAudioOutput(const FastAudioOutput&) = delete;
    FastAudioOutput& operator=(const FastAudioOutput&) = delete;

    static std::uint64_t FramesRendered() { return PreparedMusic::FramesRendered(); }
    static double Milliseconds(std::uint64_t frames) { return 1000.0 * double(frames) / AudioOutputFrequency(); }
    static std::uint64_t Frames(int milliseconds) { return std::uint64_t(milliseconds) * AudioOutputFrequency() / 1000; }
    // The frames the disk driver has written so far (16-bit stereo).
    std::uint64_t FramesWritten() const { return std::uint64_t(QFileInfo(StreamFile()).size()) / 4; }

private:
    QString StreamFile() const { return Dir.filePath("stream.raw"); }

    QByteArray PreviousDriver;
    QTemporaryDir Dir;
};

// Keeps the audio thread from mixing while it lives, so a test sees what a
// command did before any music is rendered after it. The device's lock is
// SDL's recursive one, so the output may go to sleep or wake meanwhile.
class MixingHeld {
public:
    MixingHeld() : Device(OutputDevice()) {
        if (Device != 0) SDL_LockAudioDevice(Device);
    }
    ~MixingHeld() {
        if (Device != 0) SDL_UnlockAudioDevice(Device);
    }
    MixingHeld(const MixingHeld&) = delete;
    MixingHeld& operator=(const MixingHeld&) = delete;
    bool Holding() const { return Device != 0; }

private:
    // SDL_mixer's device is the only one open in a test.
    static SDL_AudioDeviceID OutputDevice() {
        for (SDL_AudioDeviceID id = 2; id <= 32; ++id)
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
        return 0;
    }
    SDL_AudioDeviceID Device;
};

// Holds the audio thread in the first buffer after the music has rendered
// a given count of frames, until opened: the UI thread then acts (a stop)
// at a known point of the stream, as it would after that long in real time
// on a real device. While it holds, the UI thread must not run its event
// loop (the output's sleep takes the lock the audio thread holds).
class StreamGate {
public:
    explicit StreamGate(std::uint64_t frames) : Target(frames) { Mix_SetPostMix(&StreamGate::Mixed, this); }
    ~StreamGate() {
        Open();
        Mix_SetPostMix(nullptr, nullptr);
    }
    StreamGate(const StreamGate&) = delete;
    StreamGate& operator=(const StreamGate&) = delete;

    bool WaitUntilReached(std::chrono::milliseconds within) {
        std::unique_lock<std::mutex> hold(Lock);
        return Changed.wait_for(hold, within, [this] { return Reached; });
    }
    void Open() {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Opened = true;
        }
        Changed.notify_all();
    }

private:
    // On the audio thread, after each buffer has been mixed.
    static void SDLCALL Mixed(void* self, Uint8*, int) {
        auto* gate = static_cast<StreamGate*>(self);
        std::unique_lock<std::mutex> hold(gate->Lock);
        if (gate->Reached || PreparedMusic::FramesRendered() < gate->Target) return;
        gate->Reached = true;
        gate->Changed.notify_all();
        // Bounded, so that a test gone wrong cannot hang the audio thread.
        gate->Changed.wait_for(hold, std::chrono::seconds(10), [gate] { return gate->Opened; });
    }

    const std::uint64_t Target;
    std::mutex Lock;
    std::condition_variable Changed;
    bool Reached = false;
    bool Opened = false;
};
