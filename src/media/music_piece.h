// One MIDI piece on the shared audio output's music stream, with the
// position rules of the music device: it starts at the beginning, a pause
// keeps the position, a rewind goes back to the beginning. SDL_mixer has one
// music stream, so at most one piece exists at a time.
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class MusicPass;

class MusicPiece {
public:
    // Loads a Standard MIDI File from its bytes; nullptr when the bytes are
    // not one or the audio output cannot take it.
    static std::unique_ptr<MusicPiece> Load(QByteArray midiBytes);
    ~MusicPiece();
    MusicPiece(const MusicPiece&) = delete;
    MusicPiece& operator=(const MusicPiece&) = delete;

    // Plays on from the current position. False when playback cannot start.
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

    // Called on the thread that loaded the piece, after the piece has played
    // to its end (never for a pause, rewind or destruction).
    std::function<void()> OnFinished;

private:
    enum class Position { Start, Sounding, Paused, End };

    explicit MusicPiece(QByteArray midiBytes);
    bool Reload();
    void Finished(unsigned run);
    friend void NotifyMusicFinished();

    QByteArray Bytes;
    // The pass that plays or will play, prepared off the UI thread.
    std::shared_ptr<MusicPass> Pass;
    Position Where = Position::Start;
    unsigned ActiveRun = 0;  // the run whose end counts; 0 when none does
    // Receives the end of a run, queued from the audio thread.
    QObject Relay;
};

// Whether bytes begin like a Standard MIDI File: its "MThd" header and the
// first "MTrk" chunk.
bool LooksLikeMidi(const QByteArray& bytes);
