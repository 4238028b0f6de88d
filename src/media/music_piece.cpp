// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/music_piece.h"
#include "media/music_preparer.h"
#include "media/music_synth.h"
#include "platform/audio_library.h"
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

// Runs on the audio thread when the piece has played to its end. It only
// queues the news to the piece's own thread; a run that has been paused,
// rewound or replaced by then is ignored there.
void NotifyMusicFinished() {
    MusicPiece* piece = LoadedPiece.load();
    if (piece == nullptr) return;
    const unsigned run = SoundingRun.load();
    QMetaObject::invokeMethod(&piece->Relay, [piece, run] { piece->Finished(run); }, Qt::QueuedConnection);
}

// SDL_mixer's music hook: fills each buffer of the output before the
// sounds are mixed into it. It runs under the audio lock, which setting the
// hook takes too, so setting it waits for a hook that is running.
void SDLCALL RenderMusic(void*, Uint8* stream, int bytes) {
    MusicPiece* piece = LoadedPiece.load();
    if (piece == nullptr) return;
    constexpr int BytesPerFrame = 2 * sizeof(std::int16_t);
    if (piece->Music->RenderInto(reinterpret_cast<std::int16_t*>(stream), bytes / BytesPerFrame))
        NotifyMusicFinished();
}

// The file's layout is checked first, and the player gets the file in the
// one form it reads. Without FluidSynth or a soundfont there is no music,
// as without a sound device.
std::unique_ptr<MusicPiece> MusicPiece::Load(QByteArray midiBytes) {
    QByteArray playable = MidiForPlayer(midiBytes);
    if (playable.isEmpty() || !EnsureAudioOutput() || LoadedPiece.load() != nullptr) return nullptr;
    if (!SynthLibraryLoaded()) return nullptr;
    std::vector<std::string> fonts = SoundFontsToLoad();
    if (fonts.empty()) return nullptr;
    std::unique_ptr<MusicPiece> piece(new MusicPiece(PreparedMusic::Prepare(std::move(playable), std::move(fonts))));
    LoadedPiece.store(piece.get());
    Mix_HookMusic(RenderMusic, nullptr);
    return piece;
}

MusicPiece::MusicPiece(std::shared_ptr<PreparedMusic> music) : Music(std::move(music)) {}

MusicPiece::~MusicPiece() {
    if (LoadedPiece.load() == this) LoadedPiece.store(nullptr);
    // Once the output is closed there is no hook left to wait for.
    if (AudioOutputIsOpen()) Mix_HookMusic(nullptr, nullptr);
    Music->LetGo();
}

bool MusicPiece::Play() {
    WakeAudioOutput();
    switch (Where) {
    case Position::Sounding:
    case Position::End:
        return true;
    case Position::Paused:
        // The piece may have ended in the moment before it was paused.
        if (Music->Ended()) {
            Where = Position::End;
            return true;
        }
        ActiveRun = NextRun();
        Music->Play();
        Where = Position::Sounding;
        return true;
    case Position::Start:
        if (Music->Failed() || QuickEndsInARow >= QuickEndsToGiveUp) return false;
        StartedAtFrame = PreparedMusic::FramesRendered();
        ActiveRun = NextRun();
        if (!Music->Play()) {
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
    if (Music->CancelPendingStart()) {  // it had not begun: it stays at the beginning
        ActiveRun = 0;
        Where = Position::Start;
        return;
    }
    Music->Pause();
    ActiveRun = 0;
    Where = Position::Paused;
}

// The same player goes back to its beginning: nothing is loaded again.
bool MusicPiece::Rewind() {
    if (Where != Position::Start) {
        Music->Rewind();
        Where = Position::Start;
        ActiveRun = 0;
    }
    return !Music->Failed();
}

bool MusicPiece::IsPlaying() const {
    return Where == Position::Sounding && (Music->StartPending() || Music->Sounding());
}

bool MusicPiece::AtEnd() const {
    return Where == Position::End;
}

void MusicPiece::Finished(unsigned run) {
    if (run == 0 || run != ActiveRun) return;
    ActiveRun = 0;
    // Only one piece renders at a time, so the frames since its start are its own.
    const std::uint64_t quickFrames = std::uint64_t(QuickEnd.count()) * std::uint64_t(AudioOutputFrequency()) / 1000;
    const bool quick = PreparedMusic::FramesRendered() - StartedAtFrame < quickFrames;
    QuickEndsInARow = quick ? QuickEndsInARow + 1 : 0;
    Where = Position::End;
    if (OnFinished) OnFinished();
}
