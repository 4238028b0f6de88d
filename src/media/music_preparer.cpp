// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/music_preparer.h"
#include "media/music_synth.h"
#include "platform/audio_output.h"

#include <QCoreApplication>
#include <malloc.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <thread>

namespace {

// One thread, jobs in the order asked. It sleeps on its condition while there
// is nothing to do, so an idle program has no wakeups from it.
class MusicWorker {
public:
    static MusicWorker& Instance() {
        // Never destroyed: the thread may still be asleep when the process ends.
        static MusicWorker* worker = new MusicWorker;
        return *worker;
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> hold(Lock_);
            Jobs_.push_back(std::move(job));
        }
        Changed_.notify_all();
    }
    void WaitUntilIdle() {
        std::unique_lock<std::mutex> hold(Lock_);
        Changed_.wait(hold, [this] { return Jobs_.empty() && !Busy_; });
    }

private:
    MusicWorker() : Thread_([this] { Run(); }) {
        Thread_.detach();
        // The output waits for the worker before it closes, and so does the
        // end of the process.
        RunBeforeAudioOutputCloses([] { PreparedMusic::WaitForWorker(); });
        std::atexit([] { PreparedMusic::WaitForWorker(); });
    }
    void Run() {
        // Named so that a look at the process's threads tells the music's own.
        pthread_setname_np(pthread_self(), MusicWorkerThreadName);
        std::unique_lock<std::mutex> hold(Lock_);
        for (;;) {
            Changed_.wait(hold, [this] { return !Jobs_.empty(); });
            std::function<void()> job = std::move(Jobs_.front());
            Jobs_.pop_front();
            Busy_ = true;
            hold.unlock();
            job();
            hold.lock();
            Busy_ = false;
            Changed_.notify_all();
        }
    }

    std::mutex Lock_;
    std::condition_variable Changed_;
    std::deque<std::function<void()>> Jobs_;
    bool Busy_ = false;
    std::thread Thread_;
};

// FluidSynth leaves megabytes of freed scratch memory behind while it reads
// the soundfont; the heap gives them back only when asked.
void GiveBackFreedMemory() { malloc_trim(0); }

}  // namespace

std::atomic<int> PreparedMusic::SynthsBuilt_{0};
std::atomic<std::uint64_t> PreparedMusic::FramesRendered_{0};

// Music let go before the worker reaches it is never built.
std::shared_ptr<PreparedMusic> PreparedMusic::Prepare(QByteArray playerForm, std::vector<std::string> fonts) {
    std::shared_ptr<PreparedMusic> music(new PreparedMusic);
    MusicWorker::Instance().Post([music, bytes = std::move(playerForm), fonts = std::move(fonts)] {
        if (!music->StillWanted()) return music->Prepared(nullptr);
        ++SynthsBuilt_;
        music->Prepared(MusicSynth::Make(bytes, fonts, AudioOutputFrequency()));
        GiveBackFreedMemory();
    });
    return music;
}

PreparedMusic::~PreparedMusic() = default;

void PreparedMusic::WaitForWorker() { MusicWorker::Instance().WaitUntilIdle(); }

bool PreparedMusic::StillWanted() const {
    std::lock_guard<std::mutex> hold(Lock);
    return !Abandoned;
}

// On the worker. A synthesizer nobody wants any more is freed here, where
// its cost is nobody's wait.
void PreparedMusic::Prepared(std::unique_ptr<MusicSynth> synth) {
    std::unique_lock<std::mutex> hold(Lock);
    Done = true;
    if (Abandoned) {
        hold.unlock();
        synth.reset();
        return;
    }
    Music = std::move(synth);
    if (!StartWhenReady) return;
    StartWhenReady = false;
    StartLocked();
    ReleaseAudioOutputHold();
}

bool PreparedMusic::StartLocked() {
    if (Music == nullptr) return false;
    Music->Start();
    IsSounding = true;
    AtEnd = false;
    SetMusicSounding(true);
    return true;
}

bool PreparedMusic::Play() {
    std::lock_guard<std::mutex> hold(Lock);
    if (Done) return StartLocked();
    if (!StartWhenReady) HoldAudioOutputAwake();
    StartWhenReady = true;
    return true;
}

bool PreparedMusic::StartPending() const {
    std::lock_guard<std::mutex> hold(Lock);
    return StartWhenReady;
}

bool PreparedMusic::CancelPendingStart() {
    std::lock_guard<std::mutex> hold(Lock);
    if (!StartWhenReady) return false;
    StartWhenReady = false;
    ReleaseAudioOutputHold();
    return true;
}

void PreparedMusic::Pause() {
    std::lock_guard<std::mutex> hold(Lock);
    if (Music != nullptr && IsSounding) Music->Pause();
    IsSounding = false;
    SetMusicSounding(false);
}

void PreparedMusic::Rewind() {
    std::lock_guard<std::mutex> hold(Lock);
    if (StartWhenReady) {
        StartWhenReady = false;
        ReleaseAudioOutputHold();
    }
    if (Music != nullptr) Music->Rewind();
    IsSounding = false;
    AtEnd = false;
    SetMusicSounding(false);
}

bool PreparedMusic::Sounding() const {
    std::lock_guard<std::mutex> hold(Lock);
    return IsSounding;
}

bool PreparedMusic::Ended() const {
    std::lock_guard<std::mutex> hold(Lock);
    return AtEnd;
}

bool PreparedMusic::Failed() const {
    std::lock_guard<std::mutex> hold(Lock);
    return Done && Music == nullptr;
}

void PreparedMusic::LetGo() {
    std::unique_ptr<MusicSynth> unwanted;
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (StartWhenReady) {
            StartWhenReady = false;
            ReleaseAudioOutputHold();
        }
        Abandoned = true;
        IsSounding = false;
        unwanted = std::move(Music);
    }
    SetMusicSounding(false);
    // While the process ends the worker is not waited for: the synthesizer
    // is freed here then.
    if (unwanted == nullptr || QCoreApplication::instance() == nullptr) return;
    MusicWorker::Instance().Post([synth = std::shared_ptr<MusicSynth>(std::move(unwanted))]() mutable {
        synth.reset();
        GiveBackFreedMemory();
    });
}

bool PreparedMusic::RenderInto(std::int16_t* stereo, int frames) {
    std::lock_guard<std::mutex> hold(Lock);
    if (Music == nullptr || !IsSounding) return false;
    FramesRendered_ += std::uint64_t(frames);
    if (Music->Render(stereo, frames)) return false;
    IsSounding = false;
    AtEnd = true;
    SetMusicSounding(false);
    return true;
}
