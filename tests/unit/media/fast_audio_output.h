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

#include <cstdint>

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
