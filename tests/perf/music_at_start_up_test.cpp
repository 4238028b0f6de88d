// The music's piece is prepared while the splash shows: the start-up's "open"
// and "play" hand the work to the music worker, and the music begins during
// the start-up pause, while the UI thread sleeps.
#include <gtest/gtest.h>


#include <chrono>
#include <thread>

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

}  // namespace
