// SPDX-License-Identifier: GPL-3.0-or-later
// One MIDI piece rendered into the shared audio output by the music's own
// synthesizer, with the position rules of the music device: it starts at the
// beginning, a pause keeps the position, a rewind goes back to the beginning.
// The output has one music hook, so at most one piece exists at a time.
#pragma once

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "media/midi_file.h"  // LooksLikeMidi, MaxMidiBytes

class PreparedMusic;

class MusicPiece {
public:
    // Loads a Standard MIDI File from its bytes (plain or RIFF-wrapped, any
    // number of tracks, either kind of time division: MidiForPlayer); nullptr
    // when the bytes are not one or the audio output cannot take it.
    static std::unique_ptr<MusicPiece> Load(QByteArray midiBytes);
    ~MusicPiece();
    MusicPiece(const MusicPiece&) = delete;
    MusicPiece& operator=(const MusicPiece&) = delete;

    // Plays on from the current position. False when playback cannot start,
    // and from the beginning also once the piece has ended within
    // QuickEnd of starting QuickEndsToGiveUp times in a row: such a piece
    // cannot be played (FluidSynth takes damaged MIDI data and only gives up
    // on it as it plays), and replaying it at each end would only start it
    // over and over, silently, for as long as the program runs.
    bool Play();
    // Stops and keeps the position.
    void Pause();
    // Stops and goes back to the beginning. False when the piece cannot be
    // made ready again.
    bool Rewind();
    // Sounding now (not paused, not at the end).
    bool IsPlaying() const;
    // Has played to its end and not been rewound.
    bool AtEnd() const;

    // FluidSynth lets the last notes ring for about two seconds, so even the
    // shortest playable piece ends later than this after its start. Counted
    // in the music the output has rendered, not on the clock: an output
    // faster than real time (SDL's disk driver without its delay) plays a
    // whole piece in less than this, and it is still a whole piece.
    static constexpr std::chrono::milliseconds QuickEnd{1000};
    static constexpr int QuickEndsToGiveUp = 2;

    // Called on the thread that loaded the piece, after the piece has played
    // to its end (never for a pause, rewind or destruction).
    std::function<void()> OnFinished;

private:
    enum class Position { Start, Sounding, Paused, End };

    explicit MusicPiece(std::shared_ptr<PreparedMusic> music);
    void Finished(unsigned run);
    friend void NotifyMusicFinished();
    friend void RenderMusic(void*, std::uint8_t*, int);

    // The synthesizer, prepared off the UI thread, kept for every pass.
    std::shared_ptr<PreparedMusic> Music;
    Position Where = Position::Start;
    unsigned ActiveRun = 0;  // the run whose end counts; 0 when none does
    std::uint64_t StartedAtFrame = 0;  // PreparedMusic::FramesRendered at the last play from the beginning
    int QuickEndsInARow = 0;
    // Receives the end of a run, queued from the audio thread.
    QObject Relay;
};
