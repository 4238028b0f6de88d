#include "media/music_piece.h"
#include "media/music_preparer.h"
#include "platform/audio_output.h"

#include <SDL_mixer.h>

#include <atomic>

namespace {

// What the finished hook needs to find the piece: written on the UI thread,
// read on the audio thread under SDL's audio lock.
std::atomic<MusicPiece*> LoadedPiece{nullptr};
std::atomic<unsigned> SoundingRun{0};
unsigned LastRun = 0;

unsigned NextRun() {
    LastRun = LastRun + 1 == 0 ? 1 : LastRun + 1;
    SoundingRun.store(LastRun);
    return LastRun;
}

}  // namespace

// Runs on the audio thread when the music stream ends (and synchronously
// inside Mix_HaltMusic). It only queues the news to the piece's own thread;
// a run that has been paused, rewound or replaced by then is ignored there.
void NotifyMusicFinished() {
    MusicPiece* piece = LoadedPiece.load();
    if (piece == nullptr) return;
    const unsigned run = SoundingRun.load();
    QMetaObject::invokeMethod(&piece->Relay, [piece, run] { piece->Finished(run); }, Qt::QueuedConnection);
}

namespace {

void SDLCALL MusicFinishedHook() {
    NotifyMusicFinished();
    SleepAudioOutputWhenSilent();
}

// SDL_mixer sets the hook under the audio lock that is also held while the
// hook runs, so setting it waits for a hook that is running.
void WaitForRunningHook() {
    Mix_HookMusicFinished(MusicFinishedHook);
}

}  // namespace

// SDL_mixer takes any bytes as MIDI when told the type and only fails once
// the piece plays, so the file's layout is checked first, and the file is
// given to it in the one form its MIDI player reads.
std::unique_ptr<MusicPiece> MusicPiece::Load(QByteArray midiBytes) {
    QByteArray playable = MidiForPlayer(midiBytes);
    if (playable.isEmpty() || !EnsureAudioOutput() || LoadedPiece.load() != nullptr) return nullptr;
    std::unique_ptr<MusicPiece> piece(new MusicPiece(std::move(playable)));
    if (!piece->Reload()) return nullptr;
    LoadedPiece.store(piece.get());
    Mix_HookMusicFinished(MusicFinishedHook);
    return piece;
}

MusicPiece::MusicPiece(QByteArray midiBytes) : Bytes(std::move(midiBytes)) {}

MusicPiece::~MusicPiece() {
    if (LoadedPiece.load() == this) LoadedPiece.store(nullptr);
    // Once the output is closed the MIDI decoder is gone with it; the piece
    // can then only be dropped.
    if (!AudioOutputIsOpen()) return;
    WaitForRunningHook();
    if (Pass) Pass->LetGo();
    SleepAudioOutputWhenSilent();
}

// MIDI cannot seek; a freshly loaded piece is the only way back to the start.
// The new pass is asked for before the one that played is let go.
bool MusicPiece::Reload() {
    std::shared_ptr<MusicPass> played = std::move(Pass);
    Pass = MusicPass::Prepare(Bytes);
    if (played) played->LetGo();
    Where = Position::Start;
    ActiveRun = 0;
    return true;
}

bool MusicPiece::Play() {
    WakeAudioOutput();
    switch (Where) {
    case Position::Sounding:
    case Position::End:
        return true;
    case Position::Paused:
        // The piece may have ended in the moment before it was paused.
        if (!Mix_PlayingMusic()) {
            Where = Position::End;
            return true;
        }
        ActiveRun = NextRun();
        Mix_ResumeMusic();
        Where = Position::Sounding;
        return true;
    case Position::Start:
        if (Pass->Failed() || QuickEndsInARow >= QuickEndsToGiveUp) return false;
        StartedAt = std::chrono::steady_clock::now();
        ActiveRun = NextRun();
        if (!Pass->Play()) {
            ActiveRun = 0;
            return false;
        }
        Where = Position::Sounding;
        return true;
    }
    return false;
}

void MusicPiece::Pause() {
    if (Where != Position::Sounding) return;
    if (Pass->CancelPendingStart()) {  // it had not begun: it stays at the beginning
        ActiveRun = 0;
        Where = Position::Start;
        return;
    }
    Mix_PauseMusic();
    ActiveRun = 0;
    Where = Position::Paused;
    SleepAudioOutputWhenSilent();
}

bool MusicPiece::Rewind() {
    if (Where == Position::Start) return !Pass->Failed();
    return Reload();
}

bool MusicPiece::IsPlaying() const {
    return Where == Position::Sounding && (Pass->StartPending() || Mix_PlayingMusic());
}

bool MusicPiece::AtEnd() const {
    return Where == Position::End;
}

void MusicPiece::Finished(unsigned run) {
    if (run == 0 || run != ActiveRun) return;
    ActiveRun = 0;
    const bool quick = std::chrono::steady_clock::now() - StartedAt < QuickEnd;
    QuickEndsInARow = quick ? QuickEndsInARow + 1 : 0;
    Where = Position::End;
    if (OnFinished) OnFinished();
}
