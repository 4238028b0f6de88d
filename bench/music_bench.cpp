// SPDX-License-Identifier: GPL-3.0-or-later
// What the music costs. LoadMusic and LoopRestart: the UI thread's time for
// the start-up's "open" and "play", and for what the window sends when the
// piece has ended ("status", "seek to start", "play"), against FluidSynth
// preparing the same piece (the synthesizer, the soundfont, the MIDI data:
// what the music worker does once). The ratio is the share of the
// preparation the UI thread waits for. PlayingMusic: the process's CPU time
// while the music plays on the output, against FluidSynth rendering the same
// tune the old way in SDL's audio callback in a process of its own (44.1 kHz,
// the program's voices, reverb and chorus), the two taking turns on the same
// two cores; and the resident memory a loop restart adds. (The music's own share of the memory
// is measured in a fresh process, by the music memory test: here the heap
// holds what the other benchmarks freed.)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sched.h>
#include <sys/resource.h>

#include <cstdio>

#include <functional>
#include <string>
#include <vector>

#include "media/mci_device.h"
#include "media/midi_file.h"
#include "media/music_synth.h"
#include "perf/memory_use.h"
#include "platform/audio_output.h"
#include "support/floor_comparison.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/notify_counter.h"

namespace {

// A working directory holding bg.mid, entered while it lives.
class MusicDir {
public:
    explicit MusicDir(const QByteArray& midi) : Bytes(midi), Previous_(QDir::currentPath()) {
        midi_test::WriteFile(Dir_.filePath("bg.mid"), midi);
        QDir::setCurrent(Dir_.path());
    }
    ~MusicDir() { QDir::setCurrent(Previous_); }
    const QByteArray Bytes;

private:
    QTemporaryDir Dir_;
    QString Previous_;
};

QByteArray ContentPackMusic() {
    QFile file(QStringLiteral(TESSELKA_CONTENT_DIR) + "/bg.mid");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The preparation the music worker makes of a piece, on this thread.
void PrepareRawPiece(const QByteArray& bytes) {
    std::unique_ptr<MusicSynth> synth = MusicSynth::Make(MidiForPlayer(bytes), SoundFontsToLoad());
    benchmark::DoNotOptimize(synth);
}

bool WaitUntilSounding() {
    return QTest::qWaitFor([] { return MusicSoundingNow(); }, 10000);
}

// The event loop left to itself, as the program's is between a pupil's
// clicks (QTest::qWait would wake it every 10 ms).
void IdleFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Every thread of this process, and so what it starts, on the last two
// cores it may use, so that the program and its floor share them alike.
bool PinToTwoCores() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (int cpu = CPU_SETSIZE - 1, taken = 0; cpu >= 0 && taken < 2; --cpu)
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &pinned), ++taken;
    bool all = true;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        all = sched_setaffinity(pid_t(task.toInt()), sizeof pinned, &pinned) == 0 && all;
    return all;
}

// FluidSynth as SDL_mixer drove it, in SDL's callback, for the same
// seconds after the same warm-up; its CPU seconds, or a negative number.
double RenderInSdlCallback(const QString& midiFile, int voices, int warmUpMs, int playedMs) {
    const QString command = QString("%1 %2 %3 %4 %5 %6")
                                .arg(MUSIC_CALLBACK_FLOOR, midiFile, QString::fromStdString(SoundFontsToLoad().front()))
                                .arg(voices)
                                .arg(warmUpMs)
                                .arg(playedMs);
    FILE* floor = popen(("SDL_AUDIODRIVER=dummy " + command).toLocal8Bit().constData(), "r");
    if (floor == nullptr) return -1;
    double seconds = -1;
    if (std::fscanf(floor, "%lf", &seconds) != 1) seconds = -1;
    return pclose(floor) == 0 ? seconds : -1;
}

// The music device with a piece open and playing.
class PlayingDevice {
public:
    explicit PlayingDevice(const QByteArray& midi) : Dir(midi) {
        EnsureAudioOutput();
        Send("open bg.mid alias mid");
        Send("play mid notify");
    }
    ~PlayingDevice() { Send("close mid"); }
    void Send(const char* command) { Device.Send(command, Reply, &Receiver); }
    void Restart() {
        Send("Status mid mode");
        Send("seek mid to start");
        Send("play mid notify");
    }

    MusicDir Dir;
    MciDevice Device;
    NotifyCounter Receiver;
    std::string Reply;
};

void LoadMusic(benchmark::State& state) {
    MusicDir dir(ContentPackMusic());
    EnsureAudioOutput();
    MciDevice device;
    NotifyCounter receiver;
    std::string reply;
    FloorComparison timing(state);
    double soundingMs = 0;
    for (auto _ : state) {
        QElapsedTimer untilSounding;
        untilSounding.start();
        timing.Subject([&] {
            device.Send("open bg.mid alias mid", reply, &receiver);
            device.Send("play mid notify", reply, &receiver);
        });
        if (!WaitUntilSounding()) state.SkipWithError("the music did not start");
        soundingMs = std::max(soundingMs, double(untilSounding.elapsed()));
        device.Send("close mid", reply, &receiver);
        timing.Floor([&] { PrepareRawPiece(dir.Bytes); });
    }
    timing.Counter("slowest_until_sounding_ms", soundingMs);
}

void LoopRestart(benchmark::State& state) {
    PlayingDevice music(midi_test::MidiBytes(2, 100));
    FloorComparison timing(state);
    for (auto _ : state) {
        const int ends = music.Receiver.Count + 1;
        if (!QTest::qWaitFor([&] { return music.Receiver.Count >= ends; }, 15000))
            state.SkipWithError("the piece did not end");
        timing.Subject([&] { music.Restart(); });
        timing.Floor([&] { PrepareRawPiece(music.Dir.Bytes); });
    }
}

// Five seconds of the sample tune on the output (SDL's dummy driver plays
// in real time), the UI thread idle in its event loop.
void PlayingMusic(benchmark::State& state) {
    if (!PinToTwoCores()) state.SkipWithError("cannot pin the threads to two cores");
    PlayingDevice music(ContentPackMusic());
    if (!WaitUntilSounding()) state.SkipWithError("the music did not start");
    constexpr int WarmUpMs = 3000;  // past the first notes of every instrument
    IdleFor(WarmUpMs);
    PinToTwoCores();  // the threads the music started since
    constexpr int PlayedMs = 5000;
    const int voices = MusicSynth::Make(MidiForPlayer(music.Dir.Bytes), SoundFontsToLoad())->Voices();
    FloorComparison cpu(state);
    std::vector<double> percents;
    double restartGrowth = 0;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        IdleFor(PlayedMs);
        const double spent = ProcessCpuSeconds() - start;
        cpu.SubjectTime(spent);
        percents.push_back(100.0 * spent * 1000 / PlayedMs);
        const double floor = RenderInSdlCallback(QDir::current().filePath("bg.mid"), voices, WarmUpMs, PlayedMs);
        if (floor < 0) state.SkipWithError("the floor did not run");
        cpu.FloorTime(floor);
        ResetPeakMemory();
        const long long before = ResidentBytes();
        music.Restart();
        IdleFor(1000);
        restartGrowth = std::max(restartGrowth, double(PeakResidentBytes() - before));
    }
    cpu.Counter("cpu_percent_of_a_core", FloorComparison::Median(percents));
    cpu.Counter("restart_growth_kb", restartGrowth / 1024);
}

BENCHMARK(LoadMusic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(LoopRestart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlayingMusic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
