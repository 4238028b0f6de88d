// SPDX-License-Identifier: GPL-3.0-or-later
// The music is prepared off the UI thread: "open" and "play" return before
// FluidSynth has the piece ready, and the worker starts it on its own, also
// while the UI thread sleeps. A stop or a close before that leaves nothing
// sounding; a restart needs no preparing at all.
#include "media/mci_device.h"
#include "platform/audio_output.h"
#include "media/midi_file.h"
#include "media/music_preparer.h"
#include "media/music_synth.h"
#include "unit/media/fast_audio_output.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/notify_counter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

constexpr int PreparedWithinMs = 10000;

// Polls without handling any event, the way a busy or sleeping UI thread
// would leave things.
bool SoundsWithoutTheUiThread(int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (MusicSoundingNow()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return MusicSoundingNow();
}

class MusicWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WorkDir.isValid());
        PreviousDir = QDir::currentPath();
        QDir::setCurrent(WorkDir.path());
        ASSERT_TRUE(midi_test::WriteFile("bg.mid", midi_test::MidiBytes(6, 300)));
    }
    void TearDown() override {
        Send("close mid");
        Device.reset();
        QCoreApplication::processEvents();
        QDir::setCurrent(PreviousDir);
    }
    int Send(std::string_view command) { return Device->Send(command, Reply, &Receiver); }
    std::string Mode() {
        Send("status mid mode");
        return Reply;
    }
    qint64 PlayToEndMs() {
        const int before = Receiver.Count;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Send("play mid notify"), MciSuccess);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Receiver.Count > before; }, 15000));
        return clock.elapsed();
    }

    // Rendered ahead of real time (measured in frames) where a test makes
    // it; first, so that it closes the output after the device is gone.
    std::optional<FastAudioOutput> Fast;
    // PlayToEndMs on the fast output, in milliseconds of the stream.
    double PlayToEndInStreamMs() {
        const std::uint64_t before = Fast->FramesRendered();
        PlayToEndMs();
        EXPECT_FALSE(MusicSoundingNow()) << "notified of the end while the music still sounds";
        return FastAudioOutput::Milliseconds(Fast->FramesRendered() - before);
    }
    QTemporaryDir WorkDir;
    QString PreviousDir;
    std::unique_ptr<MciDevice> Device = std::make_unique<MciDevice>();
    NotifyCounter Receiver;
    std::string Reply;
};

TEST_F(MusicWorkerTest, PlayReturnsBeforeThePieceIsReadyAndTheWorkerStartsIt) {
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    ASSERT_EQ(Send("play mid notify"), MciSuccess);
    EXPECT_FALSE(MusicSoundingNow()) << "the piece was prepared on the UI thread";
    EXPECT_EQ(Mode(), "playing");
    EXPECT_TRUE(SoundsWithoutTheUiThread(PreparedWithinMs));
    EXPECT_EQ(Mode(), "playing");
}

// The lengths are measured in the stream rendered ahead of real time.
TEST_F(MusicWorkerTest, AStopBeforeThePieceIsReadyKeepsItAtTheBeginning) {
    Fast.emplace();
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    ASSERT_EQ(Send("play mid notify"), MciSuccess);
    ASSERT_EQ(Send("stop mid"), MciSuccess);
    EXPECT_EQ(Mode(), "stopped");
    const std::uint64_t framesAtTheStop = Fast->FramesRendered();
    EXPECT_FALSE(SoundsWithoutTheUiThread(1000)) << "a withdrawn play must not start later";
    EXPECT_EQ(Fast->FramesRendered(), framesAtTheStop) << "a withdrawn play was rendered";
    QCoreApplication::processEvents();
    EXPECT_EQ(Receiver.Count, 1) << "the stop cut the play short";
    const double afterTheStop = PlayToEndInStreamMs();
    ASSERT_EQ(Send("seek mid to start"), MciSuccess);
    EXPECT_GT(afterTheStop, PlayToEndInStreamMs() - 700) << "it plays from the beginning";
}

TEST_F(MusicWorkerTest, ACloseBeforeThePieceIsReadyLeavesNothingSounding) {
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    ASSERT_EQ(Send("play mid notify"), MciSuccess);
    ASSERT_EQ(Send("close mid"), MciSuccess);
    EXPECT_FALSE(SoundsWithoutTheUiThread(1500));
    QCoreApplication::processEvents();
    EXPECT_EQ(Receiver.Count, 1);
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    ASSERT_EQ(Send("play mid"), MciSuccess);
    EXPECT_TRUE(SoundsWithoutTheUiThread(PreparedWithinMs));
}

// The piece is built once: a restart (what the window sends at each end)
// plays the same synthesizer again from its beginning at once, and the
// whole piece again, as long in the stream (rendered ahead of real time)
// as the first pass.
TEST_F(MusicWorkerTest, ARestartPlaysTheSameSynthesizerFromTheBeginning) {
    Fast.emplace();
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    const double firstPass = PlayToEndInStreamMs();
    EXPECT_GT(firstPass, 1800) << "the notes alone are 1.8 s";
    PreparedMusic::WaitForWorker();
    const int built = PreparedMusic::SynthsBuilt();
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(Send("seek mid to start"), MciSuccess);
        const int ends = Receiver.Count;
        std::uint64_t framesBefore = 0;
        {
            // Nothing is rendered before the look, so a fast output cannot
            // have played the piece through by then.
            const MixingHeld held;
            ASSERT_TRUE(held.Holding());
            framesBefore = Fast->FramesRendered();
            ASSERT_EQ(Send("play mid notify"), MciSuccess);
            EXPECT_TRUE(MusicSoundingNow()) << "the restart waited for something";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Receiver.Count > ends; }, 15000));
        EXPECT_FALSE(MusicSoundingNow()) << "notified of the end while the music still sounds";
        const double ms = FastAudioOutput::Milliseconds(Fast->FramesRendered() - framesBefore);
        EXPECT_NEAR(ms, firstPass, 700) << "not the whole piece";
        EXPECT_EQ(Mode(), "stopped");
    }
    PreparedMusic::WaitForWorker();
    EXPECT_EQ(PreparedMusic::SynthsBuilt(), built);
}

// Music let go before the worker reaches it is never built: asking for
// much and giving it up at once costs one build, not one for each.
TEST_F(MusicWorkerTest, MusicLetGoBeforeItsTurnIsNotBuilt) {
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);  // opens the audio output
    PreparedMusic::WaitForWorker();
    const int before = PreparedMusic::SynthsBuilt();
    const QByteArray piece = MidiForPlayer(midi_test::MidiBytes(6, 300));
    const std::shared_ptr<PreparedMusic> kept = PreparedMusic::Prepare(piece, SoundFontsToLoad());
    for (int i = 0; i < 10; ++i) PreparedMusic::Prepare(piece, SoundFontsToLoad())->LetGo();
    PreparedMusic::WaitForWorker();
    // The kept one, and at most one that the worker reached before it was let go.
    EXPECT_GE(PreparedMusic::SynthsBuilt() - before, 1);
    EXPECT_LE(PreparedMusic::SynthsBuilt() - before, 2);
    EXPECT_FALSE(kept->Failed());
    kept->LetGo();
}

}  // namespace
