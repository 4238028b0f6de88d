// The music's synthesizer is built once for the run and holds only what the
// tune uses: its share of the program's resident memory stays small, and a
// loop restart (what the window sends at each end) adds nothing to it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "media/mci_device.h"
#include "perf/memory_use.h"
#include "platform/audio_output.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/notify_counter.h"

namespace {

constexpr long long MiB = 1024 * 1024;

// Four instruments and the drums, as a classroom tune has them: a bar of
// chords on each, four seconds in all.
QByteArray BandPiece() {
    QByteArray track;
    const auto event = [&track](std::uint32_t delta, std::initializer_list<int> bytes) {
        midi_test::AppendVariableLength(track, delta);
        for (const int byte : bytes) track.append(char(byte));
    };
    event(0, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});  // 1 tick = 1 ms
    const int programs[] = {73, 0, 48, 32};
    for (int channel = 0; channel < 4; ++channel) event(0, {0xC0 | channel, programs[channel]});
    for (int bar = 0; bar < 8; ++bar) {
        for (int channel = 0; channel < 4; ++channel) event(0, {0x90 | channel, 48 + 12 * (channel % 3) + bar, 0x60});
        event(0, {0x99, 0x24, 0x70});  // bass drum
        event(500, {0x89, 0x24, 0x40});
        for (int channel = 0; channel < 4; ++channel) event(0, {0x80 | channel, 48 + 12 * (channel % 3) + bar, 0x40});
    }
    event(0, {0xFF, 0x2F, 0x00});
    QByteArray file("MThd");
    midi_test::AppendBigEndian(file, 6, 4);
    midi_test::AppendBigEndian(file, 0, 2);
    midi_test::AppendBigEndian(file, 1, 2);
    midi_test::AppendBigEndian(file, 1000, 2);
    return file + midi_test::MidiChunk("MTrk", track);
}

TEST(MusicMemoryTest, TheMusicTakesLittleMemoryAndARestartNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ASSERT_TRUE(midi_test::WriteFile("bg.mid", BandPiece()));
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
    QTest::qWait(1500);  // every instrument has been chosen and has sounded
    ResetPeakMemory();
    const long long playing = ResidentBytes();
    EXPECT_LE(playing - before, 5 * MiB) << "the music takes " << (playing - before) / 1024 << " KiB";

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
