// SPDX-License-Identifier: GPL-3.0-or-later
// A machine without a sound device: every test of this program runs with an
// audio driver that does not exist, chosen before anything opens the output.
#include "media/mci_device.h"
#include "platform/audio_output.h"
#include "platform/sound_player.h"
#include "unit/media/midi_test_writer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test starts with the output closed, SDL pointed at a driver it does not have, and a piece
// in a temporary working directory. SetUp sets the driver name anew each time, because the second
// test changes it, and TearDown closes the output, so that the next SetUp finds it closed.
class NoAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(AudioOutputIsOpen());
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        ASSERT_TRUE(WorkDir.isValid());
        PreviousDir = QDir::currentPath();
        QDir::setCurrent(WorkDir.path());
        ASSERT_TRUE(midi_test::WriteFile("bg.mid", midi_test::MidiBytes(2, 150)));
    }
    void TearDown() override {
        CloseAudioOutput();
        QDir::setCurrent(PreviousDir);
    }

    QTemporaryDir WorkDir;
    QString PreviousDir;
};

TEST_F(NoAudioOutputTest, TheMusicCannotBeOpenedAndNothingElseWorks) {
    MciDevice device;
    QObject receiver;
    // Filled beforehand, so that the empty reply below proves the failed command cleared it.
    std::string reply = "left over";
    EXPECT_EQ(device.Send("open bg.mid alias mid", reply, &receiver), MciNoAudioOutput);
    EXPECT_EQ(reply, "");
    // The failed open must leave no usable alias behind, so commands to "mid" fail as well.
    EXPECT_NE(device.Send("play mid notify", reply, &receiver), MciSuccess);
    EXPECT_NE(device.Send("status mid mode", reply, &receiver), MciSuccess);
    EXPECT_EQ(reply, "");
    EXPECT_FALSE(PlayEmbeddedSound("TUI"));
}

TEST_F(NoAudioOutputTest, AFailedOpenIsTriedAgainOnTheNextUse) {
    MciDevice device;
    std::string reply;
    ASSERT_EQ(device.Send("open bg.mid alias mid", reply, nullptr), MciNoAudioOutput);
    // SDL's dummy driver needs no hardware, so the second open can succeed in the same process and
    // on the same device object.
    qputenv("SDL_AUDIODRIVER", "dummy");
    EXPECT_EQ(device.Send("open bg.mid alias mid", reply, nullptr), MciSuccess);
    EXPECT_TRUE(AudioOutputIsOpen());
    EXPECT_EQ(device.Send("close mid", reply, nullptr), MciSuccess);
}

}  // namespace
