// SPDX-License-Identifier: GPL-3.0-or-later
// The music's piece is prepared while the splash shows: the start-up's "open"
// and "play" hand the work to the music worker, and the music begins during
// the start-up pause, while the UI thread sleeps.
#include <gtest/gtest.h>


#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

#include <chrono>
#include <thread>

#include "media/music_preparer.h"
#include "perf/memory_use.h"
#include "ui/music_switch.h"

#include "platform/audio_output.h"
#include "platform/host_services.h"
#include "ui/main_window.h"
#include "ui/ui_fixture.h"
#include "unit/media/midi_test_writer.h"

namespace {

TEST(MusicAtStartUpTest, TheMusicBeginsDuringThePauseWhileTheUiThreadSleeps) {
    ContentDir content;
    RecordedHost hostRecord;
    RecordedBoxes boxes;
    ASSERT_TRUE(midi_test::WriteFile(content.Path("bg.mid"), midi_test::MidiBytes(100, 300)));
    bool soundingAtThePause = true;
    int soundingAfterMs = -1;
    Host().Pause = [&](int milliseconds) {
        soundingAtThePause = MusicSoundingNow();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            if (soundingAfterMs < 0 && MusicSoundingNow())
                soundingAfterMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    MainWindow window;
    window.StartUp();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(soundingAtThePause) << "the piece was prepared before the pause, on the UI thread";
    EXPECT_GE(soundingAfterMs, 0) << "the music did not begin during the pause";
    CloseWindow(window);
}

// The process's threads by their names, from /proc.
QStringList ThreadNames() {
    QStringList names;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

bool MusicThreadRuns() { return ThreadNames().contains(MusicWorkerThreadName); }

// Started with the music off (--no-music, music=false), the synthesizer, its
// font and its thread are not made; the first switching on makes them, and
// switching off and on again keeps the same ones.
TEST(MusicAtStartUpTest, StartedOffNothingOfTheMusicIsBuiltUntilItIsSwitchedOn) {
    ContentDir content;
    RecordedHost hostRecord;
    RecordedBoxes boxes;
    ASSERT_TRUE(midi_test::WriteFile(content.Path("bg.mid"), midi_test::MidiBytes(200, 300)));
    StartSettings settings;
    settings.Music = false;
    std::unique_ptr<MainWindow> window = StartedWindow(settings);
    QTest::qWait(500);  // anything the start handed to another thread has been done
    ResetPeakMemory();
    const long long residentOff = ResidentBytes();
    EXPECT_EQ(PreparedMusic::SynthsBuilt(), 0);
    EXPECT_FALSE(MusicThreadRuns()) << ThreadNames().join(' ').toStdString();
    EXPECT_FALSE(MusicSoundingNow());

    window->Music()->Item()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return MusicSoundingNow(); }, 10000)) << "switching on plays";
    const long long residentOn = ResidentBytes();
    EXPECT_EQ(PreparedMusic::SynthsBuilt(), 1);
    EXPECT_TRUE(MusicThreadRuns());
    // FluidSynth's synthesizer alone is more than two megabytes: it came now.
    EXPECT_GT(residentOn - residentOff, 2LL << 20) << residentOff << " -> " << residentOn;

    window->Music()->Item()->trigger();
    EXPECT_FALSE(QTest::qWaitFor([] { return MusicSoundingNow(); }, 300));
    window->Music()->Item()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return MusicSoundingNow(); }, 2000));
    EXPECT_EQ(PreparedMusic::SynthsBuilt(), 1) << "switching on again builds nothing";
    EXPECT_TRUE(boxes.Boxes().empty());
    CloseWindow(*window);
    EXPECT_FALSE(MusicSoundingNow());
}

}  // namespace
