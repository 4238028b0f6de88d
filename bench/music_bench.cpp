// What the music costs the UI thread, against what FluidSynth itself takes
// to prepare a piece (the synthesizer, the soundfont and the MIDI data, one
// Mix_LoadMUS of the same bytes). LoadMusic is the start-up's "open" and
// "play"; LoopRestart is what the music switch sends when the piece has
// ended: "status", "seek to start" and "play". The ratio is the share of the
// preparation the UI thread waits for.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <SDL_mixer.h>
#include <string>

#include "media/mci_device.h"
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

// The same preparation SDL_mixer makes of a MIDI piece, on this thread.
void PrepareRawPiece(const QByteArray& bytes) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
    Mix_Music* music = Mix_LoadMUSType_RW(source, MUS_MID, 1);
    benchmark::DoNotOptimize(music);
    if (music != nullptr) Mix_FreeMusic(music);
}

bool WaitUntilSounding() {
    return QTest::qWaitFor([] { return Mix_PlayingMusic() != 0; }, 10000);
}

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
    MusicDir dir(midi_test::MidiBytes(2, 100));
    EnsureAudioOutput();
    MciDevice device;
    NotifyCounter receiver;
    std::string reply;
    device.Send("open bg.mid alias mid", reply, &receiver);
    device.Send("play mid notify", reply, &receiver);
    FloorComparison timing(state);
    for (auto _ : state) {
        const int ends = receiver.Count + 1;
        if (!QTest::qWaitFor([&] { return receiver.Count >= ends; }, 15000)) state.SkipWithError("the piece did not end");
        timing.Subject([&] {
            device.Send("Status mid mode", reply, &receiver);
            device.Send("seek mid to start", reply, &receiver);
            device.Send("play mid notify", reply, &receiver);
        });
        timing.Floor([&] { PrepareRawPiece(dir.Bytes); });
    }
    device.Send("close mid", reply, &receiver);
}

BENCHMARK(LoadMusic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(LoopRestart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
