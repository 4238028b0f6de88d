// SPDX-License-Identifier: GPL-3.0-or-later
// The music's synthesizer is built once for the run and holds only what the
// tune uses: its share of the program's resident memory stays small, and a
// loop restart (what the window sends at each end) adds nothing to it. On
// the sample pack's tune, so only where the content generator is built.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <malloc.h>

#include <string>

#include "media/mci_device.h"
#include "media/midi_file.h"
#include "media/midi_presets.h"
#include "media/music_synth.h"
#include "media/sound_font_subset.h"
#include "perf/memory_use.h"
#include "platform/audio_output.h"
#include "tune.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/notify_counter.h"

namespace {

constexpr long long MiB = 1024 * 1024;
// The benchmark's target for the music's share is 5 MiB (4.8 measured on
// this tune, 4.0 since the font is cut to the zones its notes reach); the guard leaves room for the spread of resident sizes from
// run to run (0.2 MiB seen).
constexpr long long MostMusicBytes = 5 * MiB + MiB / 2;

// The sample pack's own tune, as the content generator composes it.
QByteArray SampleTune() {
    const std::string file = BuildMidiFile(BackgroundTune());
    return QByteArray(file.data(), qsizetype(file.size()));
}

TEST(MusicMemoryTest, TheMusicTakesLittleMemoryAndARestartNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ASSERT_TRUE(midi_test::WriteFile("bg.mid", SampleTune()));
    ASSERT_TRUE(EnsureAudioOutput());
    QTest::qWait(200);
    ResetPeakMemory();
    const long long before = ResidentBytes();

    MciDevice device;
    NotifyCounter receiver;
    std::string reply;
    ASSERT_EQ(device.Send("open bg.mid alias mid", reply, &receiver), MciSuccess);
    ASSERT_EQ(device.Send("play mid notify", reply, &receiver), MciSuccess);
    ASSERT_TRUE(QTest::qWaitFor([] { return MusicSoundingNow(); }, 10000));
    QTest::qWait(3000);  // every instrument has been chosen and has sounded
    ResetPeakMemory();
    const long long playing = ResidentBytes();
    RecordProperty("music_kib", int((playing - before) / 1024));
    EXPECT_LE(playing - before, MostMusicBytes) << "the music takes " << (playing - before) / 1024 << " KiB";

    for (int restart = 0; restart < 5; ++restart) {
        device.Send("seek mid to start", reply, &receiver);
        device.Send("play mid notify", reply, &receiver);
        QTest::qWait(400);
    }
    const long long peak = PeakResidentBytes();
    EXPECT_LE(peak - playing, MiB / 4) << "five restarts took up to " << (peak - playing) / 1024 << " KiB";
    device.Send("close mid", reply, &receiver);
    QDir::setCurrent(previous);
}

// The bytes of a SoundFont file's preset data, the last of its lists.
qint64 PresetDataBytes(QFile& font) {
    const QByteArray head = font.read(12);
    qint64 at = 12, size = 0;
    while (font.seek(at) && font.bytesAvailable() >= 8) {
        const QByteArray chunk = font.read(8);
        size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        at += 8 + size + (size % 2);
    }
    font.seek(0);
    return head.startsWith("RIFF") ? size : -1;
}

// The peak above the resident size before and after a step, once the heap
// has handed back what the step freed.
struct StepMemory {
    long long Peak = 0;
    long long Settled = 0;
};

template <class Step>
StepMemory MemoryOf(Step&& step) {
    ResetPeakMemory();
    const long long before = ResidentBytes();
    step();
    const long long peak = PeakResidentBytes();
    malloc_trim(0);
    return {peak - before, ResidentBytes() - before};
}

// The tune's part of the font is made in the one buffer the synthesizer
// reads it from: besides it, the cut holds only the font's preset data (read
// whole, and split into its tables) and one sample at a time. While the
// synthesizer loads it, the peak above what stays is that part and no
// second copy of it.
TEST(MusicMemoryTest, TheTunesFontIsMadeOnceAtItsPeak) {
    const QByteArray tune = MidiForPlayer(SampleTune());
    const std::optional<NotesByPreset> notes = PresetNotesNamedByMidi(tune);
    ASSERT_TRUE(notes);
    std::vector<PresetRequest> wanted;
    for (const auto& entry : *notes) wanted.push_back(entry.first);
    const std::vector<std::string> fonts = SoundFontsToLoad();
    ASSERT_EQ(fonts.size(), 1u) << "the system's General MIDI font";
    QFile font(QString::fromStdString(fonts.front()));
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    const qint64 presetData = PresetDataBytes(font);
    ASSERT_GT(presetData, 0);

    QByteArray subset;
    const StepMemory cut = MemoryOf([&] { subset = SoundFontSubset(font, wanted, *notes); });
    ASSERT_GT(subset.size(), 256 * 1024) << "the tune's presets hold hundreds of KiB of samples";
    const long long mostBeside = subset.size() + 2 * presetData + 256 * 1024;
    RecordProperty("cut_peak_kib", int(cut.Peak / 1024));
    EXPECT_LE(cut.Peak, mostBeside) << "cutting took " << cut.Peak / 1024 << " KiB for a font of "
                                    << subset.size() / 1024 << " KiB";

    std::unique_ptr<MusicSynth> music;
    const StepMemory made = MemoryOf([&] { music = MusicSynth::Make(tune, fonts, 44100); });
    ASSERT_TRUE(music);
    RecordProperty("make_peak_kib", int(made.Peak / 1024));
    EXPECT_LE(made.Peak - made.Settled, mostBeside)
        << "building the music took up to " << made.Peak / 1024 << " KiB, " << made.Settled / 1024 << " KiB of it kept";
}

}  // namespace
