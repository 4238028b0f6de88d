// SPDX-License-Identifier: GPL-3.0-or-later
// An idle program makes no wakeups: not the UI thread once an answer's clip
// and sound are over, and not the process as a whole while the music is
// switched off, because the audio output then sleeps. The music still goes
// on where it stopped once it is switched on again.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QTest>

#include "media/mci_device.h"
#include "perf/wakeups.h"
#include "platform/audio_output.h"
#include "table/clip_player.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/music_switch.h"
#include "ui/ui_fixture.h"
#include "unit/media/midi_test_writer.h"

namespace {

constexpr int IdleMilliseconds = 5000;

struct IdleProgramTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
    std::unique_ptr<MainWindow> Window;
    std::vector<std::string> Commands;
    QElapsedTimer Clock;
    std::vector<qint64> RestartTimes;

    void StartWithPiece(int notes, int noteMilliseconds) {
        ASSERT_TRUE(midi_test::WriteFile(Content.Path("bg.mid"), midi_test::MidiBytes(notes, noteMilliseconds)));
        Window = std::make_unique<MainWindow>();
        Clock.start();
        Window->Music()->CommandTrace = [this](const std::string& command, const std::string&, bool) {
            Commands.push_back(command);
            if (command == "seek mid to start") RestartTimes.push_back(Clock.elapsed());
        };
        Window->StartUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void TearDown() override {
        if (Window) CloseWindow(*Window);
    }
    void SwitchMusic() { Window->Music()->Item()->trigger(); }
    // The answer's clip is hidden by its timer and its sound has played out.
    void AnswerAndLetTheFeedbackEnd() {
        ChooseGame(*Window, 1);
        Answer(*Window, true);
        ASSERT_TRUE(Window->Table()->AnswerClip()->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->Table()->AnswerClip()->isVisible(); }, 10000));
        QTest::qWait(500);
    }
    bool WaitForRestarts(size_t count, int milliseconds = 20000) {
        return QTest::qWaitFor([&] { return RestartTimes.size() >= count; }, milliseconds);
    }
};

TEST_F(IdleProgramTest, TheUiThreadMakesNoWakeupsAfterAnAnswer) {
    struct Case {
        const char* Description;
        bool MusicOn;
    };
    for (const Case& c : {Case{"music on", true}, Case{"music off", false}}) {
        SCOPED_TRACE(c.Description);
        StartWithPiece(200, 300);  // a minute of music: it does not end while we count
        if (!c.MusicOn) SwitchMusic();
        AnswerAndLetTheFeedbackEnd();
        EXPECT_EQ(CountWakeupsWhileIdle(IdleMilliseconds).UiThread, 0);
        EXPECT_EQ(AudioOutputIsAwake(), c.MusicOn);
        CloseWindow(*Window);
        Window.reset();
    }
}

// Scanning for one switch wakes the UI thread once a step, for its one
// timer, and not at all while no game is shown.
TEST_F(IdleProgramTest, ScanningWakesTheUiThreadOnceAStep) {
    constexpr int StepMs = 500;
    StartSettings settings;
    settings.ScanSeconds = StepMs / 1000.0;
    settings.Music = false;
    Window = StartedWindow(settings);
    QTest::qWait(500);
    EXPECT_EQ(CountWakeupsWhileIdle(2000).UiThread, 0) << "the start page is shown: no scan";
    ChooseGame(*Window, 1);
    Window->Table()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Table()->Scanning(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Table()->PickedSlot() == 2; }, 3000));
    // Within the two rounds before it rests: four steps counted.
    const long wakeups = CountWakeupsWhileIdle(4 * StepMs).UiThread;
    EXPECT_GE(wakeups, 3);
    EXPECT_LE(wakeups, 5) << "one wakeup a step";
}

TEST_F(IdleProgramTest, TheWholeProcessSleepsWhileTheMusicIsOff) {
    StartWithPiece(200, 300);
    QTest::qWait(300);
    ASSERT_TRUE(AudioOutputIsAwake());
    SwitchMusic();
    AnswerAndLetTheFeedbackEnd();
    const IdleWakeups idle = CountWakeupsWhileIdle(IdleMilliseconds);
    EXPECT_FALSE(AudioOutputIsAwake());
    EXPECT_LE(idle.Process, IdleMilliseconds / 1000) << "at most one wakeup a second";
}

TEST_F(IdleProgramTest, TheSoundOfAnAnswerWakesASleepingOutput) {
    StartWithPiece(200, 300);
    SwitchMusic();
    ASSERT_TRUE(QTest::qWaitFor([] { return !AudioOutputIsAwake(); }, 2000));
    ChooseGame(*Window, 1);
    Answer(*Window, true);
    EXPECT_TRUE(AudioOutputIsAwake());
    // Asleep again once the sound has played out (the right answer's sound
    // is under two seconds).
    EXPECT_TRUE(QTest::qWaitFor([] { return !AudioOutputIsAwake(); }, 5000));
}

TEST_F(IdleProgramTest, TheMusicResumesWhereItStoppedAfterTheOutputSlept) {
    StartWithPiece(12, 300);  // 3.6 s of notes
    ASSERT_TRUE(WaitForRestarts(1));
    const qint64 wholePiece = RestartTimes[0];
    QTest::qWait(1800);
    SwitchMusic();
    ASSERT_TRUE(QTest::qWaitFor([] { return !AudioOutputIsAwake(); }, 2000));
    QTest::qWait(1000);
    const qint64 switchedOn = Clock.elapsed();
    SwitchMusic();
    EXPECT_TRUE(AudioOutputIsAwake());
    ASSERT_TRUE(WaitForRestarts(2));
    // Starting over would take the whole piece again.
    EXPECT_LT(RestartTimes[1] - switchedOn, wholePiece - 1000);
    EXPECT_TRUE(Boxes.Boxes().empty());
}

}  // namespace
