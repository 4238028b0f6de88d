// SPDX-License-Identifier: GPL-3.0-or-later
// The music switch and the endless loop of the background music, with the
// real music device on the dummy audio output and tiny MIDI pieces.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <chrono>
#include <thread>

#include "../unit/media/midi_test_writer.h"
#include "media/mci_device.h"
#include "platform/host_services.h"
#include "ui/main_window.h"
#include "ui/music_switch.h"
#include "ui_fixture.h"

namespace {

struct MusicWindowTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
    std::unique_ptr<MainWindow> Window;
    std::vector<std::string> Commands;

    // The short default lets a piece end many times within a test; tests that interrupt the music
    // ask for 20 notes of 300 milliseconds instead. A failed ASSERT here leaves only this helper,
    // and the test itself goes on.
    void WritePiece(int notes = 1, int noteMilliseconds = 100) {
        ASSERT_TRUE(midi_test::WriteFile(Content.Path("bg.mid"), midi_test::MidiBytes(notes, noteMilliseconds)));
    }
    // The trace is attached before StartUp, or the first open and play would be missing from
    // Commands.
    void Start() {
        Window = std::make_unique<MainWindow>();
        Window->Music()->CommandTrace = [this](const std::string& command, const std::string&, bool) { Commands.push_back(command); };
        Window->StartUp();
    }
    // Also closes the window when a test stopped early at an ASSERT. A test that closes the window
    // itself resets Window afterwards, so that it is not closed twice.
    void TearDown() override {
        if (Window) CloseWindow(*Window);
    }
    int Count(const std::string& command) const { return int(std::count(Commands.begin(), Commands.end(), command)); }
    // qWaitFor keeps handling events, which lets the device's end notices reach the window; a
    // plain sleep would never see a restart. It returns as soon as the count is reached.
    bool WaitForRestarts(int restarts, int milliseconds = 15000) {
        return QTest::qWaitFor([&] { return Count("seek mid to start") >= restarts; }, milliseconds);
    }
    // Asks the device directly, past the music switch, so the question does not appear in
    // Commands.
    std::string Mode() {
        std::string reply;
        TheMciDevice().Send("Status mid mode", reply, nullptr);
        return reply;
    }
};

TEST_F(MusicWindowTest, StartUpOpensAndPlaysThenLoopsEndlessly) {
    WritePiece();
    Start();
    EXPECT_TRUE(Boxes.Boxes().empty());
    ASSERT_GE(Commands.size(), 2u);
    EXPECT_EQ(Commands[0], "open bg.mid alias mid");
    EXPECT_EQ(Commands[1], "play mid notify");
    EXPECT_TRUE(WaitForRestarts(2)) << "the piece must start again at each end";
    // One play from the start-up and one for each of the two restarts.
    EXPECT_EQ(Count("play mid notify"), 3);
}

TEST_F(MusicWindowTest, APieceShorterThanTheStartUpPauseStillLoops) {
    WritePiece();
    // A real sleep handles no events, so the piece of 100 milliseconds ends long before its notice
    // can be handled. The loop must still begin afterwards.
    Host().Pause = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    Start();
    EXPECT_TRUE(WaitForRestarts(1));
}

TEST_F(MusicWindowTest, SwitchingOffStopsAndTheInterruptedPlaysNoticeChangesNothing) {
    WritePiece(20, 300);
    Start();
    QTest::qWait(200);
    Window->Music()->Item()->trigger();
    EXPECT_EQ(Window->Music()->Item()->text(), "开启音乐");
    EXPECT_FALSE(Window->Music()->Looping());
    // Any reaction to the late notice would send a command and change this count.
    const size_t afterStop = Commands.size();
    EXPECT_EQ(Commands.back(), "stop mid");
    QTest::qWait(500);  // the stopped play's notice arrives and is ignored
    EXPECT_EQ(Commands.size(), afterStop);
    EXPECT_EQ(Mode(), "stopped");
}

TEST_F(MusicWindowTest, AQuickOffAndOnResumesWithoutRestarting) {
    WritePiece(20, 300);
    Start();
    QTest::qWait(200);
    // No events run between the two clicks, so the notice of the interrupted play is handled only
    // when the music is on again.
    Window->Music()->Item()->trigger();
    Window->Music()->Item()->trigger();
    EXPECT_EQ(Window->Music()->Item()->text(), "关闭音乐");
    EXPECT_TRUE(Window->Music()->Looping());
    QTest::qWait(500);  // the interrupted play's notice finds the music playing
    EXPECT_EQ(Count("seek mid to start"), 0) << "switching off and on resumes where it stopped";
    EXPECT_EQ(Mode(), "playing");
    EXPECT_TRUE(Boxes.Boxes().empty());
}

TEST_F(MusicWindowTest, WithoutTheMusicFileEverySwitchingOnReportsAndTheCaptionStillAlternates) {
    Start();
    EXPECT_EQ(Boxes.Texts(), QStringList{"音乐设备启用出错！"});
    const QString captions[] = {"开启音乐", "关闭音乐", "开启音乐", "关闭音乐"};
    // The total after each click, starting from the one box of the start-up: switching off adds
    // none, switching on adds one.
    const int boxes[] = {1, 2, 2, 3};
    for (int click = 0; click < 4; ++click) {
        Window->Music()->Item()->trigger();
        EXPECT_EQ(Window->Music()->Item()->text(), captions[click]);
        EXPECT_EQ(int(Boxes.Boxes().size()), boxes[click]);
        EXPECT_FALSE(Window->Music()->Looping());
    }
    EXPECT_EQ(Boxes.Boxes().back().Text, "音乐设备启用出错！");
    EXPECT_EQ(Boxes.Boxes().back().Kind, BoxKind::Plain);
}

TEST_F(MusicWindowTest, TheCloseClosesTheDeviceAlsoWhenTheMusicIsOff) {
    WritePiece(20, 300);
    Start();
    Window->Music()->Item()->trigger();
    CloseWindow(*Window);
    EXPECT_EQ(Commands.back(), "close mid");
    std::string reply;
    // Opening succeeds only if the window has released the alias, even though the music was merely
    // stopped before.
    EXPECT_EQ(TheMciDevice().Send("open bg.mid alias mid", reply, nullptr), 0) << "the alias is free again";
    // The device is shared by the whole process, so an alias left open here would disturb later
    // tests.
    TheMciDevice().Send("close mid", reply, nullptr);
    Window.reset();
}

TEST_F(MusicWindowTest, TheMusicKeepsLoopingWhileTheClosingSummaryIsOpen) {
    WritePiece();
    Start();
    ChooseGame(*Window, 1);
    Answer(*Window, true);
    bool restartedDuringSummary = false;
    // Runs while the summary box is open, which needs the answer given above. The count is taken
    // inside, so restarts from before the box do not pass for new ones.
    Boxes.WhileShown([&] {
        const int before = Count("seek mid to start");
        restartedDuringSummary =
            QTest::qWaitFor([&] { return Count("seek mid to start") > before; }, 15000);
    });
    CloseWindow(*Window);
    EXPECT_TRUE(restartedDuringSummary);
    // The device may be closed only after the summary, as the last command of all.
    EXPECT_EQ(Commands.back(), "close mid");
    Window.reset();
}

}  // namespace
