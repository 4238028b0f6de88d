// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio_output.h"
#include "platform/sound_player.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The test resources hold a 1 s stereo 16-bit TUI and a 0.5 s mono 8-bit
// CHU, both at 8000 Hz; the output converts them to 44100 Hz stereo.
constexpr int OutputBytesPerSecond = 44100 * 2 * 2;

// The fixture plays real resources through SDL_mixer and judges them by what sits on channel 0,
// the channel the player keeps for itself. SetUp stops a test at once when no audio output can be
// opened, and TearDown silences the player so that no sound runs on into the next test.
// SoundingChunk gives null when the channel is idle, because Mix_GetChunk alone may still name the
// last chunk played there.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureAudioOutput()); }
    void TearDown() override { StopSounds(); }

    static Mix_Chunk* SoundingChunk() { return Mix_Playing(0) ? Mix_GetChunk(0) : nullptr; }
    // alen counts bytes after conversion to the output format, so the source's own rate and width
    // drop out: 88200 bytes / 176400 is 0.5 s.
    static double SecondsOf(const Mix_Chunk* chunk) { return double(chunk->alen) / OutputBytesPerSecond; }
};

TEST_F(SoundPlayerTest, EachNamePlaysItsOwnSoundOnTheReservedChannel) {
    struct Case {
        const char* Name;
        double Seconds;
    };
    // The two sounds differ in length, so the length alone tells which one was played. The
    // mixed-case names must find the same sounds.
    const Case cases[] = {{"TUI", 1.0}, {"tui", 1.0}, {"CHU", 0.5}, {"cHu", 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(PlayEmbeddedSound(c.Name));
        Mix_Chunk* chunk = SoundingChunk();
        ASSERT_NE(chunk, nullptr);
        EXPECT_NEAR(SecondsOf(chunk), c.Seconds, 0.01);
    }
}

TEST_F(SoundPlayerTest, OtherSoundsNeverTakeTheReservedChannel) {
    ASSERT_TRUE(PlayEmbeddedSound("CHU"));
    Mix_Chunk* chu = SoundingChunk();
    ASSERT_NE(chu, nullptr);
    StopSounds();
    // Channel 0 is idle after StopSounds, so a request for any free channel would get it if it
    // were not reserved. The chunk is played once more here, so it must outlive the stop. A failed
    // call returns -1 and fails the check as well.
    const int channel = Mix_PlayChannel(-1, chu, 0);
    EXPECT_GT(channel, 0);
    Mix_HaltChannel(channel);
}

TEST_F(SoundPlayerTest, ANewSoundReplacesTheOneStillPlaying) {
    ASSERT_TRUE(PlayEmbeddedSound("TUI"));
    Mix_Chunk* tui = SoundingChunk();
    ASSERT_NE(tui, nullptr);
    // 200 ms is well inside the 1 s of TUI, so it is still sounding when CHU is asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(PlayEmbeddedSound("CHU"));
    Mix_Chunk* chu = SoundingChunk();
    ASSERT_NE(chu, nullptr);
    EXPECT_NE(chu, tui);
    EXPECT_EQ(Mix_Playing(-1), 1);  // the first one no longer plays anywhere

    // The replaced sound plays again from its decoded copy.
    ASSERT_TRUE(PlayEmbeddedSound("TUI"));
    EXPECT_EQ(SoundingChunk(), tui);
}

TEST_F(SoundPlayerTest, ASoundPlaysOnItsOwnAndEnds) {
    ASSERT_TRUE(PlayEmbeddedSound("CHU"));
    EXPECT_EQ(Mix_Playing(0), 1);
    // The limit is ten times the length of CHU: a sound that never ends fails the check below
    // instead of hanging the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Mix_Playing(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Mix_Playing(0), 0);
}

TEST_F(SoundPlayerTest, StopSoundsSilencesTheChannel) {
    ASSERT_TRUE(PlayEmbeddedSound("TUI"));
    StopSounds();
    EXPECT_EQ(Mix_Playing(0), 0);
}

TEST_F(SoundPlayerTest, UnknownNamesAndUnreadableSoundsAreNotPlayed) {
    ASSERT_TRUE(PlayEmbeddedSound("TUI"));
    Mix_Chunk* playing = SoundingChunk();
    // Near misses: a name must match in full, so a prefix, a longer name, a file name and a
    // trailing space are all refused.
    const char* names[] = {"", "TU", "TUIX", "TUI.wav", "CHU ", "bg"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PlayEmbeddedSound(name));
    }
    EXPECT_FALSE(PlaySoundResource(":/sound_test/broken.wav"));
    EXPECT_FALSE(PlaySoundResource(":/sound_test/missing.wav"));
    // A sound that cannot be played leaves the one playing alone.
    EXPECT_EQ(SoundingChunk(), playing);
}

}  // namespace
