// SPDX-License-Identifier: GPL-3.0-or-later
// The music's synthesizer is built once for the run and holds only what the
// tune uses: its share of the program's resident memory stays small, and a
// loop restart (what the window sends at each end) adds nothing to it. On
// the sample pack's tune, so only where the content generator is built.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "media/mci_device.h"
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

}  // namespace
