#include "media/music_preparer.h"
#include "platform/audio_output.h"

#include <QCoreApplication>
#include <SDL_mixer.h>
#include <malloc.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Music the worker made for a pass nobody wants any more. It is freed on the
// thread that opened the output, because freeing takes SDL's audio lock,
// which a sleeping output keeps there: at the next event, at the next pass
// asked for, or before the output closes, whichever comes first.
std::mutex UnwantedLock;
std::vector<_Mix_Music*> UnwantedMusic;

void FreeUnwantedMusic() {
    std::vector<_Mix_Music*> unwanted;
    {
        std::lock_guard<std::mutex> hold(UnwantedLock);
        unwanted.swap(UnwantedMusic);
    }
    for (_Mix_Music* music : unwanted)
        if (AudioOutputIsOpen()) Mix_FreeMusic(music);
}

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
        // SDL_mixer must not be closed under a job: the output waits for the
        // worker before it closes, and so does the end of the process.
        RunBeforeAudioOutputCloses([] {
            MusicPass::WaitForWorker();
            FreeUnwantedMusic();
        });
        std::atexit([] { MusicPass::WaitForWorker(); });
    }
    void Run() {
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

_Mix_Music* LoadMidi(const QByteArray& bytes) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
    return source == nullptr ? nullptr : Mix_LoadMUSType_RW(source, MUS_MID, 1);
}

// FluidSynth leaves megabytes of freed scratch memory behind while it reads
// the soundfont; the heap gives them back only when asked.
void GiveBackFreedMemory() { malloc_trim(0); }

void FreeOnOutputThread(_Mix_Music* music) {
    {
        std::lock_guard<std::mutex> hold(UnwantedLock);
        UnwantedMusic.push_back(music);
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;  // the process is ending
    QMetaObject::invokeMethod(application, FreeUnwantedMusic, Qt::QueuedConnection);
}

}  // namespace

std::atomic<int> MusicPass::PassesLoaded_{0};

// A pass let go before the worker reaches it is never loaded: a program (or
// a fuzzer) that asks for passes faster than they load costs nothing for
// those it gave up.
std::shared_ptr<MusicPass> MusicPass::Prepare(QByteArray midiBytes) {
    FreeUnwantedMusic();
    std::shared_ptr<MusicPass> pass(new MusicPass);
    MusicWorker::Instance().Post([pass, bytes = std::move(midiBytes)] {
        if (!pass->StillWanted()) return pass->Prepared(nullptr);
        ++PassesLoaded_;
        pass->Prepared(LoadMidi(bytes));
        GiveBackFreedMemory();
    });
    return pass;
}

bool MusicPass::StillWanted() const {
    std::lock_guard<std::mutex> hold(Lock);
    return !Abandoned;
}

MusicPass::~MusicPass() = default;

void MusicPass::WaitForWorker() { MusicWorker::Instance().WaitUntilIdle(); }

// On the worker.
void MusicPass::Prepared(_Mix_Music* music) {
    std::lock_guard<std::mutex> hold(Lock);
    Done = true;
    if (Abandoned) {
        if (music != nullptr) FreeOnOutputThread(music);
        return;
    }
    Music = music;
    if (!StartWhenReady) return;
    StartWhenReady = false;
    StartLocked();
    ReleaseAudioOutputHold();
}

bool MusicPass::StartLocked() {
    Started = Music != nullptr && Mix_PlayMusic(Music, 0) == 0;
    return Started;
}

bool MusicPass::Play() {
    std::lock_guard<std::mutex> hold(Lock);
    if (Done) return StartLocked();
    if (!StartWhenReady) HoldAudioOutputAwake();
    StartWhenReady = true;
    return true;
}

bool MusicPass::StartPending() const {
    std::lock_guard<std::mutex> hold(Lock);
    return StartWhenReady;
}

bool MusicPass::CancelPendingStart() {
    std::lock_guard<std::mutex> hold(Lock);
    if (!StartWhenReady) return false;
    StartWhenReady = false;
    ReleaseAudioOutputHold();
    return true;
}

bool MusicPass::Failed() const {
    std::lock_guard<std::mutex> hold(Lock);
    return Done && Music == nullptr;
}

void MusicPass::LetGo() {
    std::lock_guard<std::mutex> hold(Lock);
    if (StartWhenReady) {
        StartWhenReady = false;
        ReleaseAudioOutputHold();
    }
    Abandoned = true;
    if (Music == nullptr) return;
    // Freeing the music that plays halts it without calling the finished hook.
    if (AudioOutputIsOpen()) Mix_FreeMusic(Music);
    Music = nullptr;
    // Not while the process ends: the worker is not waited for after that.
    if (QCoreApplication::instance() != nullptr) MusicWorker::Instance().Post(GiveBackFreedMemory);
}
