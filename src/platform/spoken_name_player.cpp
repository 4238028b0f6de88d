// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/spoken_name_player.h"
#include "platform/audio_output.h"
#include "platform/file_io.h"
#include "formats/wave_header.h"

#include <SDL_mixer.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// The channel the audio output keeps for the spoken names (channel 0 is the
// answer sounds').
constexpr int NameChannel = 1;

// One thread that reads and starts the names. Only the latest name asked
// for matters, so there is one place for the next job, not a queue: a pupil
// running the keys over the cards hears the card they stop on. It sleeps on
// its condition while there is nothing to do.
class NameWorker {
public:
    static NameWorker& Instance() {
        // Never destroyed: the thread may still be asleep when the process ends.
        static NameWorker* worker = new NameWorker;
        return *worker;
    }

    // Each name waiting or being started holds the output awake, so that
    // starting it on this thread never waits for the UI thread.
    void Ask(std::string programPath) {
        HoldAudioOutputAwake();
        bool replaced = false;
        {
            std::lock_guard<std::mutex> hold(Lock_);
            replaced = Next_.has_value();
            Next_ = std::move(programPath);
        }
        if (replaced) ReleaseAudioOutputHold();
        Changed_.notify_all();
    }

    void Forget() {
        bool dropped = false;
        {
            std::lock_guard<std::mutex> hold(Lock_);
            dropped = Next_.has_value();
            Next_.reset();
            DropPendingStart();
            // A name being decoded now is not wanted either: a stop comes
            // after every name asked for before it, however far it got.
            InFlightForgotten_ = true;
        }
        if (dropped) ReleaseAudioOutputHold();
        Changed_.notify_all();
    }

    // On the output's thread a decoded name still waiting for it is
    // started here, since the wait would otherwise keep it from coming.
    void WaitUntilIdle() {
        std::unique_lock<std::mutex> hold(Lock_);
        Changed_.wait(hold, [this] { return !Next_ && !Busy_; });
        if (OnAudioOutputThread()) {
            hold.unlock();
            StartPendingAndWake();
            return;
        }
        Changed_.wait(hold, [this] { return !Next_ && !Busy_ && Pending_ == nullptr; });
    }

    std::string Playing() {
        std::lock_guard<std::mutex> hold(Lock_);
        if (Current_ == nullptr || !Mix_Playing(NameChannel) || Mix_GetChunk(NameChannel) != Current_) return {};
        return CurrentPath_;
    }

    // Before the output closes: nothing is started any more, and the last
    // name's samples go with the output.
    void FreeCurrent() {
        std::lock_guard<std::mutex> hold(Lock_);
        Mix_HaltChannel(NameChannel);
        if (Current_ != nullptr) Mix_FreeChunk(Current_);
        Current_ = nullptr;
        CurrentPath_.clear();
    }

private:
    NameWorker() : Thread_([this] { Run(); }) {
        Thread_.detach();
        RunBeforeAudioOutputCloses([] {
            NameWorker& worker = Instance();
            worker.Forget();
            worker.WaitUntilIdle();
            worker.FreeCurrent();
        });
        std::atexit([] { Instance().WaitUntilIdle(); });
    }

    void Run() {
        std::unique_lock<std::mutex> hold(Lock_);
        for (;;) {
            Changed_.wait(hold, [this] { return Next_.has_value(); });
            const std::string path = std::move(*Next_);
            Next_.reset();
            Busy_ = true;
            InFlightForgotten_ = false;
            hold.unlock();
            Mix_Chunk* chunk = Decode(path);
            hold.lock();
            if (chunk != nullptr && InFlightForgotten_)
                Discard(chunk);
            else if (chunk != nullptr)
                StartOrHandOver(chunk, path);
            // Released before the worker counts as idle: the output may close
            // as soon as it is, and the release still posts to the output.
            ReleaseAudioOutputHold();
            Busy_ = false;
            Changed_.notify_all();
        }
    }

    // Bounded before it is read, its header checked before SDL_mixer decodes it.
    static Mix_Chunk* Decode(const std::string& programPath) {
        const FileBytes file = ReadFileUpTo(programPath, MostSpokenNameBytes);
        if (file.Result != FileBytes::Outcome::Read) return nullptr;
        const std::optional<WaveFacts> facts = ReadWaveHeader(file.Bytes);
        if (!facts || facts->Seconds > MostSpokenNameSeconds) return nullptr;
        SDL_RWops* source = SDL_RWFromConstMem(file.Bytes.data(), int(file.Bytes.size()));
        return source == nullptr ? nullptr : Mix_LoadWAV_RW(source, 1);
    }

    // A sleeping output wakes only on its own thread. Were it woken as the
    // name is asked for, it would mix a whole period of silence before the
    // decoded name could join: so the decoded name is handed to that thread,
    // which starts it and then wakes the output, and the name is in the
    // first buffer mixed. An output awake takes it here, at its next buffer.
    void StartOrHandOver(Mix_Chunk* chunk, const std::string& programPath) {
        if (!AudioOutputAsleep()) return Start(chunk, programPath);
        DropPendingStart();
        Pending_ = chunk;
        PendingPath_ = programPath;
        RunOnAudioOutputThread([] { Instance().StartPendingAndWake(); });
    }

    void StartPendingAndWake() {
        {
            std::lock_guard<std::mutex> hold(Lock_);
            if (Pending_ != nullptr) Start(std::exchange(Pending_, nullptr), PendingPath_);
        }
        Changed_.notify_all();
        WakeAudioOutput();
    }

    // Freeing a chunk locks the output, which a sleeping output holds on its
    // own thread: there it is freed then.
    static void Discard(Mix_Chunk* chunk) {
        if (!AudioOutputAsleep()) return Mix_FreeChunk(chunk);
        RunOnAudioOutputThread([chunk] { Mix_FreeChunk(chunk); });
    }

    void DropPendingStart() {
        if (Pending_ != nullptr) Mix_FreeChunk(std::exchange(Pending_, nullptr));
    }

    // Playing on the name's channel halts the name still speaking there; its
    // samples are freed once the new name has taken the channel.
    void Start(Mix_Chunk* chunk, const std::string& programPath) {
        if (Next_) {  // a newer name is already waiting: this one is not wanted
            Mix_FreeChunk(chunk);
            return;
        }
        Mix_Chunk* previous = Current_;
        Current_ = chunk;
        CurrentPath_ = programPath;
        Mix_PlayChannel(NameChannel, chunk, 0);
        if (previous != nullptr) Mix_FreeChunk(previous);
    }

    std::mutex Lock_;
    std::condition_variable Changed_;
    std::optional<std::string> Next_;
    bool Busy_ = false;
    // Forget came while the name taken last was being decoded.
    bool InFlightForgotten_ = false;
    Mix_Chunk* Current_ = nullptr;
    std::string CurrentPath_;
    // Decoded, waiting for the output's thread to start it and wake the output.
    Mix_Chunk* Pending_ = nullptr;
    std::string PendingPath_;
    std::thread Thread_;
};

}  // namespace

// An open output is not woken here: the worker wakes it once the name is
// decoded (StartOrHandOver).
bool PlaySpokenName(std::string_view programPath) {
    if (!AudioOutputIsOpen() && !EnsureAudioOutput()) return false;
    NameWorker::Instance().Ask(std::string(programPath));
    return true;
}

void StopSpokenName() {
    if (!AudioOutputIsOpen()) return;
    NameWorker::Instance().Forget();
    Mix_HaltChannel(NameChannel);
}

void WaitForSpokenNameWorker() {
    if (AudioOutputIsOpen()) NameWorker::Instance().WaitUntilIdle();
}

std::string SpokenNamePlaying() {
    if (!AudioOutputIsOpen()) return {};
    return NameWorker::Instance().Playing();
}
