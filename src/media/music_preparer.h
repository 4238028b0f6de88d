// SPDX-License-Identifier: GPL-3.0-or-later
// The music's synthesizer prepared off the UI thread. Building it (the
// synthesizer, the soundfont, the MIDI data) takes a tenth of a second or
// more, so a worker thread of its own does it once per opened piece: the UI
// thread asks for the music and never waits for it, and a play asked for
// before it is ready is started by the worker the moment it is.
//
// Everything about the synthesizer after that (start, pause, rewind) is a
// few atomic settings of its player, done on the UI thread under a lock the
// audio thread takes while it renders.
#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MusicSynth;

// The name of the music worker's thread, made with the first piece prepared.
inline constexpr const char* MusicWorkerThreadName = "tesselka-music";

class PreparedMusic {
public:
    // Starts preparing the synthesizer for a piece in the player's form
    // with the soundfonts (SoundFontsToLoad); returns at once.
    static std::shared_ptr<PreparedMusic> Prepare(QByteArray playerForm, std::vector<std::string> soundFonts);
    ~PreparedMusic();
    PreparedMusic(const PreparedMusic&) = delete;
    PreparedMusic& operator=(const PreparedMusic&) = delete;

    // Plays on from where the piece stands: now when the synthesizer is
    // ready, else the worker starts it once it is, the audio output held
    // awake meanwhile. False when it cannot be prepared.
    bool Play();
    // A play is waiting for the synthesizer to be ready.
    bool StartPending() const;
    // Withdraws a play that is still waiting; false when it has started.
    bool CancelPendingStart();
    // Stops the sound and keeps the position.
    void Pause();
    // Back to the beginning, stopped.
    void Rewind();
    // Sounding now: started, not paused, not at its end.
    bool Sounding() const;
    // Played to its end and not rewound since.
    bool Ended() const;
    // The synthesizer could not be made; the music will never play.
    bool Failed() const;
    // The music is no longer wanted: silent from now on, and the synthesizer
    // freed once the worker is done with it.
    void LetGo();

    // On the audio thread: fills one buffer of the output (16-bit stereo)
    // with the music while it sounds, and leaves it as it is otherwise.
    // Returns true exactly once, for the buffer in which the piece ended.
    bool RenderInto(std::int16_t* stereo, int frames);

    // Waits until the worker has done all that was asked of it (before the
    // audio output closes, and at exit).
    static void WaitForWorker();
    // How many synthesizers the worker has built since start. Tests read it
    // to see that a restart builds none.
    static int SynthsBuilt() { return SynthsBuilt_.load(); }
    // Frames of the output the music has rendered since start, counted on
    // the audio thread in the buffers it filled while a piece sounded (the
    // one it ended in included). How far a piece has played is this count
    // at the output's rate, whatever the pace of the output: a test on an
    // output that runs faster than real time measures a length with it.
    static std::uint64_t FramesRendered() { return FramesRendered_.load(); }

private:
    PreparedMusic() = default;
    void Prepared(std::unique_ptr<MusicSynth> synth);
    bool StartLocked();
    bool StillWanted() const;

    static std::atomic<int> SynthsBuilt_;
    static std::atomic<std::uint64_t> FramesRendered_;

    mutable std::mutex Lock;
    std::unique_ptr<MusicSynth> Music;
    bool Done = false;
    bool StartWhenReady = false;
    bool IsSounding = false;
    bool AtEnd = false;
    bool Abandoned = false;
};
