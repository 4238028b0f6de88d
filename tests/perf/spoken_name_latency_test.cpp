// SPDX-License-Identifier: GPL-3.0-or-later
// A spoken name's first sample comes within a few milliseconds of the key
// that asked for it, also when the output sleeps (the music off, nothing
// sounding): at SDL's disk driver, from the ask to the moment the buffer
// holding the name's first non-silent sample is mixed, plus that sample's
// place in the buffer. Woken as the name was asked for, the output mixed a
// whole period of silence (46 ms) before the decoded name could join.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/audio_output.h"
#include "platform/spoken_name_player.h"
#include "support/wave_fixture.h"
#include "ui/main_window.h"
#include "ui/ui_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> Armed{false};
std::atomic<double> FirstSoundSeconds{-1};  // since the clock's epoch

void SDLCALL WatchMix(void*, Uint8* stream, int bytes) {
    if (!Armed.load()) return;
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    for (int i = 0; i < bytes / 2; ++i)
        if (std::abs(samples[i]) > 64) {
            const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
            FirstSoundSeconds.store(now + double(i / 2) / 44100);
            Armed.store(false);
            return;
        }
}

// The UI thread in its event loop, as the program's waits between keys
// (QTest::qWaitFor would sleep 10 ms at a time between its looks), looking
// every millisecond.
template <class Condition>
bool WaitInEventLoop(Condition done, int milliseconds) {
    QEventLoop loop;
    QTimer look;
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done() || Clock::now() > until) loop.quit();
    });
    look.start(1);
    loop.exec();
    return done();
}

double SecondsNow() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// Nine times: waits for the output to sleep, then runs ask() and measures
// from its start to the first non-silent sample; returns the median in ms.
double MedianDelayToFirstSampleMs(const std::function<void()>& ask) {
    Mix_SetPostMix(WatchMix, nullptr);
    std::vector<double> delaysMs;
    for (int run = 0; run < 9; ++run) {
        EXPECT_TRUE(QTest::qWaitFor([] { return SpokenNamePlaying().empty(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([] { return AudioOutputAsleep(); }, 5000)) << "the output did not go to sleep";
        QTest::qWait(200);  // a key comes a while after the last sound, not in the period it ended in
        FirstSoundSeconds.store(-1);
        Armed.store(true);
        const double asked = SecondsNow();
        ask();
        EXPECT_TRUE(WaitInEventLoop([] { return FirstSoundSeconds.load() >= 0; }, 5000)) << "the name was not heard";
        delaysMs.push_back(1000 * (FirstSoundSeconds.load() - asked));
    }
    Mix_SetPostMix(nullptr, nullptr);
    std::sort(delaysMs.begin(), delaysMs.end());
    const double median = delaysMs[delaysMs.size() / 2];
    std::printf("-> first sample: median %.1f ms, %.1f to %.1f ms\n", median, delaysMs.front(), delaysMs.back());
    return median;
}

void UseDiskAudio(const QTemporaryDir& dir) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", dir.filePath("out.raw").toLocal8Bit());
}

TEST(SpokenNameLatencyTest, TheFirstSampleComesWithinTenMillisecondsOfTheAsk) {
    QTemporaryDir dir;
    UseDiskAudio(dir);
    const std::string name = dir.filePath("s1.wav").toStdString();
    std::ofstream(name, std::ios::binary) << wave_fixture::ToneWave(0.2, 440, 44100);
    ASSERT_TRUE(EnsureAudioOutput());
    const double median = MedianDelayToFirstSampleMs([&] { ASSERT_TRUE(PlaySpokenName(name)); });
    RecordProperty("median_ms", std::to_string(median));
    EXPECT_LE(median, 10.0);
}

// The whole way a pupil takes: F2 in the window deals (five cards decoded
// and placed, the round announced), and the new target's name is heard.
struct SpokenNameAfterF2Test : TableTest {
    QTemporaryDir AudioDir;
};

TEST_F(SpokenNameAfterF2Test, TheDealsNameComesWithinTenMillisecondsOfF2) {
    UseDiskAudio(AudioDir);
    for (std::size_t item = 1; item <= ContentDir::DefaultItems().size(); ++item) {
        QFile file(Content.Path(QString("image/s%1.wav").arg(item)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string wave = wave_fixture::ToneWave(0.2, 200 + 50 * item, 44100);
        ASSERT_EQ(file.write(wave.data(), qsizetype(wave.size())), qsizetype(wave.size()));
    }
    StartSettings quiet;
    quiet.Music = false;  // the output sleeps between keys
    quiet.Speech = true;
    Start(1, quiet);
    const int dealt = Game().RoundsDealt;
    const double median = MedianDelayToFirstSampleMs([&] { QTest::keyClick(Window->windowHandle(), Qt::Key_F2); });
    EXPECT_EQ(Game().RoundsDealt, dealt + 9) << "every F2 dealt";
    EXPECT_TRUE(Boxes.Boxes().empty());
    RecordProperty("median_ms", std::to_string(median));
    EXPECT_LE(median, 10.0);
}

}  // namespace
