// Passes of the music prepared off the UI thread. Before SDL_mixer can play a
// MIDI piece, FluidSynth builds a synthesizer, reads the General MIDI
// soundfont and the MIDI data: a tenth of a second or more, and again for
// every pass, because a piece goes back to its beginning only by being loaded
// afresh. A worker thread of its own does that work, so the UI thread asks
// for a pass and never waits for it: a pass asked to play before it is ready
// is started by the worker the moment it is.
#pragma once

#include <QByteArray>

#include <atomic>
#include <memory>
#include <mutex>

struct _Mix_Music;

class MusicPass {
public:
    // Starts preparing one pass of the piece; returns at once.
    static std::shared_ptr<MusicPass> Prepare(QByteArray midiBytes);
    ~MusicPass();
    MusicPass(const MusicPass&) = delete;
    MusicPass& operator=(const MusicPass&) = delete;

    // Plays the pass from its beginning: now when it is ready, else the
    // worker starts it once it is, the audio output held awake meanwhile.
    // False when the pass cannot be prepared or played.
    bool Play();
    // A play is waiting for the pass to be ready.
    bool StartPending() const;
    // Withdraws a play that is still waiting; false when it has started.
    bool CancelPendingStart();
    // The pass could not be prepared; it will never play.
    bool Failed() const;
    // The pass is no longer wanted: its music is halted if it plays and
    // freed, now if it is ready, else as soon as the worker has made it.
    void LetGo();

    // Waits until the worker has done all that was asked of it (before the
    // audio output closes, and at exit).
    static void WaitForWorker();

    // How many passes the worker has loaded since start. Tests read it to
    // see that a pass let go before its turn is not loaded.
    static int PassesLoaded() { return PassesLoaded_.load(); }

private:
    MusicPass() = default;
    void Prepared(_Mix_Music* music);
    bool StartLocked();
    bool StillWanted() const;

    static std::atomic<int> PassesLoaded_;

    mutable std::mutex Lock;
    _Mix_Music* Music = nullptr;
    bool Done = false;
    bool StartWhenReady = false;
    bool Started = false;
    bool Abandoned = false;
};
