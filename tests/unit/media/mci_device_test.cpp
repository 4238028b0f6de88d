// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/mci_device.h"
#include "media/music_piece.h"
#include "unit/media/fast_audio_output.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/notify_counter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// FluidSynth lets the last notes ring for about two seconds before the
// piece counts as ended, so every wait for an end is generous.
constexpr int EndTimeoutMs = 12000;

class MusicDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WorkDir.isValid());
        PreviousDir = QDir::currentPath();
        QDir::setCurrent(WorkDir.path());
    }
    void TearDown() override {
        // Members are destroyed in reverse order, which would take Receiver away before Device.
        // Resetting the device here ends it while its receiver and the music files still exist.
        Device.reset();
        QDir::setCurrent(PreviousDir);
    }

    // The notes last noteCount * noteMilliseconds in all, so 10 and 300 give 3 s. A failed write
    // is reported, but the assertion returns from this helper alone and the calling test runs on.
    void WriteMusic(const char* name, int noteCount, int noteMilliseconds) {
        ASSERT_TRUE(midi_test::WriteFile(WorkDir.filePath(name), midi_test::MidiBytes(noteCount, noteMilliseconds)));
    }
    int Send(std::string_view command) {
        // Filled beforehand, so a test that expects an empty reply proves that the device cleared
        // it.
        Reply = "left over";
        return Device->Send(command, Reply, &Receiver);
    }
    // Overwrites Reply, so the reply of an earlier command must be checked before this is called.
    std::string Mode() {
        Send("Status mid mode");
        return Reply;
    }
    bool WaitForNotifications(int count) {
        // Runs the event loop while it waits, which is what delivers the notifications; a plain
        // sleep would see none. Returns as soon as the count is reached, or false after the
        // timeout.
        return QTest::qWaitFor([&] { return Receiver.Count >= count; }, EndTimeoutMs);
    }
    // Plays with notify and returns how long it took to the notification.
    qint64 PlayToEndMs() {
        // Counts from the current number, so earlier notifications do not matter as long as none
        // is still pending. Play begins at the current position: after a stop the result is the
        // length of the rest, not of the piece.
        const int before = Receiver.Count;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Send("play mid notify"), MciSuccess);
        EXPECT_TRUE(WaitForNotifications(before + 1));
        return clock.elapsed();
    }

    // Rendered ahead of real time (measured in frames) where a test makes
    // it; first, so that it closes the output after the device is gone.
    std::optional<FastAudioOutput> Fast;
    // Plays with notify on the fast output and returns the length of the
    // music rendered, in milliseconds of the stream, up to the end
    // notification; the music has stopped sounding by then.
    double PlayToEndInStreamMs() {
        const int before = Receiver.Count;
        const std::uint64_t framesBefore = Fast->FramesRendered();
        EXPECT_EQ(Send("play mid notify"), MciSuccess);
        EXPECT_TRUE(WaitForNotifications(before + 1));
        const std::uint64_t frames = Fast->FramesRendered() - framesBefore;
        EXPECT_FALSE(MusicSoundingNow()) << "notified of the end while the music still sounds";
        EXPECT_GE(Fast->FramesWritten(), frames) << "the music did not reach the output";
        return FastAudioOutput::Milliseconds(frames);
    }

    QTemporaryDir WorkDir;
    QString PreviousDir;
    std::unique_ptr<MciDevice> Device = std::make_unique<MciDevice>();
    NotifyCounter Receiver;
    std::string Reply;
};

struct BadMusicFile {
    const char* Description;
    const char* FileName;
    QByteArray Content;
    // False leaves the file out altogether, which is not the same case as an empty file.
    bool Write;
};

TEST_F(MusicDeviceTest, FilesThatAreNotMidiDoNotOpen) {
    // A MIDI header takes 14 bytes and a track header 8 more, so 12 bytes end inside the first and
    // 20 inside the second. The format's low byte is at offset 9, where the "format 3" row changes
    // it. The row with the overlong track drops one of the 8 bytes its chunk was made with, and
    // the last row is a single byte over the limit.
    const BadMusicFile cases[] = {
        {"missing", "bg.mid", {}, false},
        {"empty", "bg.mid", {}, true},
        {"text", "bg.mid", "This is not music at all.\n", true},
        {"wave", "bg.mid", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), true},
        {"signature then junk", "bg.mid", QByteArray("MThd") + QByteArray(200, 'x'), true},
        {"header cut short", "bg.mid", midi_test::MidiBytes(2, 150).left(12), true},
        // Played, these ended at once, and the loop reloaded them forever.
        {"cut inside its track", "bg.mid", midi_test::MidiBytes(4, 150).chopped(5), true},
        {"cut inside a track header", "bg.mid", midi_test::MidiBytes(4, 150).left(20), true},
        {"a second track announced but missing", "bg.mid",
         midi_test::MidiHeader(2) + midi_test::MidiBytes(4, 150).mid(14), true},
        {"a track longer than the file", "bg.mid",
         midi_test::MidiHeader(1) + midi_test::MidiChunk("MTrk", QByteArray(8, '\0')).chopped(1), true},
        {"format 3", "bg.mid", midi_test::MidiBytes(2, 150).replace(9, 1, "\x03"), true},
        {"larger than 4 MiB", "bg.mid", midi_test::MidiBytes(2, 150).leftJustified(MaxMidiBytes + 1, '\0'), true},
    };
    for (const BadMusicFile& bad : cases) {
        SCOPED_TRACE(bad.Description);
        // Clears the file of the previous case, so a case that writes none can stand anywhere in
        // the table.
        QFile::remove(WorkDir.filePath(bad.FileName));
        if (bad.Write) {
            ASSERT_TRUE(midi_test::WriteFile(WorkDir.filePath(bad.FileName), bad.Content));
        }
        EXPECT_EQ(Send("open bg.mid alias mid"), MciCannotOpenFile);
        EXPECT_EQ(Reply, "");
        // Nothing was opened under the alias.
        EXPECT_NE(Send("status mid mode"), MciSuccess);
        EXPECT_NE(Send("play mid notify"), MciSuccess);
    }
    // A notification posted by one of the failed plays would be counted only once events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(Receiver.Count, 0);
}

TEST_F(MusicDeviceTest, FilesLaidOutAsMidiOpen) {
    const QByteArray piece = midi_test::MidiBytes(2, 150);
    // Drops the 14-byte header and keeps the bare track chunk, so that it can be put behind
    // headers announcing other track counts.
    const QByteArray track = piece.mid(14);
    const struct {
        const char* Description;
        QByteArray Content;
    } cases[] = {
        {"another chunk before the track", midi_test::MidiHeader(1) + midi_test::MidiChunk("XFIH", "about") + track},
        {"two tracks", midi_test::MidiHeader(2) + track + track},
        {"bytes after the last track", piece + "trailing"},
        {"exactly 4 MiB", piece.leftJustified(MaxMidiBytes, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Description);
        ASSERT_TRUE(midi_test::WriteFile(WorkDir.filePath("bg.mid"), c.Content));
        EXPECT_EQ(Send("open bg.mid alias mid"), MciSuccess);
        // The device holds one piece at a time, so without this the next case's open would fail as
        // already open.
        EXPECT_EQ(Send("close mid"), MciSuccess);
    }
}

// Music as another MIDI writer (python3-mido) saves it: the same 1.8 s of
// notes as a plain file of ticks per quarter note, wrapped in a RIFF "RMID"
// file, timed in SMPTE frames (25 frames of 40 ticks: 1 ms a tick, with a
// tempo event that SMPTE time ignores), and spread over 256 tracks (the
// longest note in the last one). Each plays as long as the plain file,
// measured in the stream rendered ahead of real time.
const char* const OtherWritersScript = R"(
import struct, mido
def notes(track, start, lengths):
    time = start
    for i, length in enumerate(lengths):
        track.append(mido.Message('note_on', note=60 + i, velocity=100, time=time))
        track.append(mido.Message('note_off', note=60 + i, velocity=64, time=length))
        time = 0
def save(name, division, tracks):
    f = mido.MidiFile(type=1, ticks_per_beat=division)
    f.tracks.extend(tracks)
    f.save(name)
plain = mido.MidiTrack([mido.MetaMessage('set_tempo', tempo=1000000)])
notes(plain, 0, [300] * 6)
save('plain.mid', 1000, [plain])
smpte = mido.MidiTrack([mido.MetaMessage('set_tempo', tempo=250000)])
notes(smpte, 0, [300] * 6)
save('smpte.mid', (0xE7 << 8 | 40) - 0x10000, [smpte])
many = [mido.MidiTrack() for _ in range(256)]
many[0].append(mido.MetaMessage('set_tempo', tempo=1000000))
notes(many[0], 0, [300])
notes(many[100], 300, [200])
notes(many[255], 500, [1300])
save('256-tracks.mid', 1000, many)
data = open('plain.mid', 'rb').read()
body = b'RMID' + b'data' + struct.pack('<I', len(data)) + data
open('rmid.mid', 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
)";

TEST_F(MusicDeviceTest, MusicFromOtherWritersPlaysItsWholeLength) {
    ASSERT_EQ(QProcess::execute("/usr/bin/python3", {"-c", OtherWritersScript}), 0) << "python3-mido could not write";
    Fast.emplace();
    const auto playToEnd = [&](const char* name) {
        SCOPED_TRACE(name);
        QFile::remove("bg.mid");
        EXPECT_TRUE(QFile::copy(name, "bg.mid"));
        EXPECT_EQ(Send("open bg.mid alias mid"), MciSuccess);
        const double ms = PlayToEndInStreamMs();
        EXPECT_EQ(Send("close mid"), MciSuccess);
        return ms;
    };
    const double plain = playToEnd("plain.mid");
    EXPECT_GT(plain, 1800);
    for (const char* name : {"rmid.mid", "smpte.mid", "256-tracks.mid"}) {
        const double ms = playToEnd(name);
        EXPECT_NEAR(ms, plain, 600) << name;
    }
}

// A piece that opens but ends the moment it plays is restarted the way the
// window does at each end (seek, play with notify). After it has ended
// within a second twice in a row the device refuses to play it again, so
// the loop stops instead of reloading it for as long as the program runs.
TEST_F(MusicDeviceTest, PieceThatKeepsEndingAtOnceIsNotRestartedForever) {
    ASSERT_TRUE(midi_test::WriteFile(WorkDir.filePath("bg.mid"), midi_test::MidiThatFailsWhenPlayed()));
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    std::vector<int> playStatuses;
    int handled = 0;
    playStatuses.push_back(Send("play mid notify"));
    QElapsedTimer clock;
    clock.start();
    // Runs on well after the expected refusal, so that any further restart would show up in the
    // statuses and the count.
    while (clock.elapsed() < 4000) {
        QTest::qWait(20);
        // Several notifications may arrive during one wait; handled trails the count so that each
        // is answered once.
        for (; handled < Receiver.Count; ++handled) {
            // A notification can also mean that a play was cut short by another one. Restarting is
            // right only if the piece is really standing still.
            if (Mode() != "stopped") continue;
            Send("seek mid to start");
            playStatuses.push_back(Send("play mid notify"));
        }
    }
    // The first play and one restart are accepted and each ends with a notification. The second
    // restart is refused and sends none, hence three statuses but two notifications.
    EXPECT_EQ(playStatuses, (std::vector<int>{MciSuccess, MciSuccess, MciCannotPlay}));
    EXPECT_EQ(Receiver.Count, 2);
    EXPECT_EQ(Reply, "");
}

TEST_F(MusicDeviceTest, ThePieceIsReadFromTheWorkingDirectory) {
    QDir(WorkDir.path()).mkdir("image");
    ASSERT_TRUE(midi_test::WriteFile(WorkDir.filePath("image/bg.mid"), midi_test::MidiBytes(2, 200)));
    // The copy in the image subdirectory must not be found. The failed open also has to leave the
    // device free for the successful one below.
    EXPECT_EQ(Send("open bg.mid alias mid"), MciCannotOpenFile);
    WriteMusic("bg.mid", 2, 200);
    EXPECT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    EXPECT_EQ(Reply, "");
}

TEST_F(MusicDeviceTest, PlayToTheEndNotifiesOnceOnTheUiThread) {
    WriteMusic("bg.mid", 2, 150);
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    EXPECT_EQ(Mode(), "stopped");
    ASSERT_EQ(Send("play mid notify"), MciSuccess);
    EXPECT_EQ(Reply, "");
    EXPECT_EQ(Mode(), "playing");
    ASSERT_TRUE(WaitForNotifications(1));
    // By the time the notification has been handled the mode must already be "stopped", since a
    // restart loop like the one above relies on it.
    EXPECT_EQ(Mode(), "stopped");
    // No second notification follows, not even from close.
    QTest::qWait(1000);
    EXPECT_EQ(Send("close mid"), MciSuccess);
    QCoreApplication::processEvents();
    EXPECT_EQ(Receiver.Count, 1);
    EXPECT_TRUE(Receiver.AllOnUiThread);
}

TEST_F(MusicDeviceTest, PlayAtTheEndIsOverAtOnceAndSeekPlaysTheWholePieceAgain) {
    WriteMusic("bg.mid", 2, 150);
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    const qint64 firstPlay = PlayToEndMs();

    // Without a seek the position stays at the end.
    ASSERT_EQ(Send("play mid notify"), MciSuccess);
    EXPECT_EQ(Mode(), "stopped");
    // The limit of 500 ms is far below a real play, whose last notes alone ring for about two
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Receiver.Count == 2; }, 500));

    ASSERT_EQ(Send("seek mid to start"), MciSuccess);
    const qint64 secondPlay = PlayToEndMs();
    // A play that began at the end would be over almost at once, so coming within 500 ms of the
    // first shows that the seek went back to the start. At most one quick end lies between the two
    // long plays, so the refusal after two in a row does not come into it.
    EXPECT_GT(secondPlay, firstPlay - 500);
    EXPECT_EQ(Mode(), "stopped");
    EXPECT_EQ(Receiver.Count, 3);
}

// Rendered ahead of real time: the stop comes 1.8 s into the stream.
TEST_F(MusicDeviceTest, StopCutsThePlayShortAndPlayResumesWhereItStopped) {
    Fast.emplace();
    WriteMusic("bg.mid", 10, 300);  // 3 s of notes
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    const double wholePiece = PlayToEndInStreamMs();

    ASSERT_EQ(Send("seek mid to start"), MciSuccess);
    {
        StreamGate gate(Fast->FramesRendered() + FastAudioOutput::Frames(1800));
        ASSERT_EQ(Send("play mid notify"), MciSuccess);
        ASSERT_TRUE(gate.WaitUntilReached(std::chrono::milliseconds(EndTimeoutMs)));
        ASSERT_EQ(Send("stop mid"), MciSuccess);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Receiver.Count == 2; }, 500));
    EXPECT_EQ(Mode(), "stopped");
    // Stopped means stopped: no end arrives while it stands still, and no
    // music is rendered.
    const std::uint64_t framesAtTheStop = Fast->FramesRendered();
    QTest::qWait(1500);
    EXPECT_EQ(Mode(), "stopped");
    EXPECT_EQ(Receiver.Count, 2);
    EXPECT_EQ(Fast->FramesRendered(), framesAtTheStop);

    // It stopped 1.8 s in: the rest is shorter than the whole piece, but it
    // still holds the notes after the stop.
    const double rest = PlayToEndInStreamMs();
    EXPECT_LT(rest, wholePiece - 1000);
    EXPECT_GT(rest, wholePiece - 2800);
    EXPECT_EQ(Receiver.Count, 3);
    EXPECT_TRUE(Receiver.AllOnUiThread);
}

// Rendered ahead of real time: the stop comes 1.2 s into the stream.
TEST_F(MusicDeviceTest, SeekAfterAStopGoesBackToTheBeginning) {
    Fast.emplace();
    WriteMusic("bg.mid", 6, 300);
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    const double wholePiece = PlayToEndInStreamMs();

    ASSERT_EQ(Send("seek mid to start"), MciSuccess);
    {
        StreamGate gate(Fast->FramesRendered() + FastAudioOutput::Frames(1200));
        ASSERT_EQ(Send("play mid"), MciSuccess);
        ASSERT_TRUE(gate.WaitUntilReached(std::chrono::milliseconds(EndTimeoutMs)));
        ASSERT_EQ(Send("stop mid"), MciSuccess);
    }
    ASSERT_EQ(Send("seek mid to start"), MciSuccess);
    EXPECT_EQ(Mode(), "stopped");
    // Resuming would leave out the first 1.2 s.
    EXPECT_GT(PlayToEndInStreamMs(), wholePiece - 500);
}

TEST_F(MusicDeviceTest, ALaterCommandCutsAPendingNotifyShort) {
    struct Case {
        const char* Cutter;
        bool LeavesItsOwnNotify;  // then closing cuts that one short too
    };
    // A plain play replaces the pending notify with none, so closing adds nothing. "play mid
    // notify" puts a new one in its place, which the close then cuts short, making two.
    const Case cases[] = {{"play mid", false},          {"play mid notify", true}, {"stop mid", false},
                          {"seek mid to start", false}, {"close mid", false}};
    WriteMusic("bg.mid", 10, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cutter);
        // The receiver is shared by all the cases, so each starts counting afresh.
        Receiver.Count = 0;
        ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
        ASSERT_EQ(Send("play mid notify"), MciSuccess);
        ASSERT_EQ(Send(c.Cutter), MciSuccess);
        // Posted at once, long before the piece could end, and handled later.
        EXPECT_EQ(Receiver.Count, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(Receiver.Count, 1);
        // The status is ignored because after the "close mid" case the alias is already gone and
        // this command fails.
        Send("close mid");
        QTest::qWait(300);
        EXPECT_EQ(Receiver.Count, c.LeavesItsOwnNotify ? 2 : 1);
    }
}

TEST_F(MusicDeviceTest, ANotifyForADeletedReceiverIsDropped) {
    WriteMusic("bg.mid", 10, 300);
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    auto gone = std::make_unique<NotifyCounter>();
    // Uses its own receiver instead of the fixture's, so that it can be destroyed while its notify
    // is still pending.
    ASSERT_EQ(Device->Send("play mid notify", Reply, gone.get()), MciSuccess);
    gone.reset();
    EXPECT_EQ(Send("stop mid"), MciSuccess);
    QCoreApplication::processEvents();
    // The stop would have triggered the notification; it must not be redirected to the receiver of
    // the later command either.
    EXPECT_EQ(Receiver.Count, 0);
}

TEST_F(MusicDeviceTest, KeywordsAndAliasIgnoreLetterCase) {
    WriteMusic("bg.mid", 10, 300);
    // The commands form one session in this order, each relying on those before it. The last two
    // also show that tabs and repeated, leading or trailing spaces merely separate words.
    const char* commands[] = {"OPEN bg.mid ALIAS Mid", "Play MID Notify", "STATUS mid MODE",
                              "sTOP mId", "SEEK Mid TO START", "play\tmid", "  Close   MID  "};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Send(command), MciSuccess);
    }
    // Shows that the oddly spaced close in capitals really closed the piece instead of just
    // reporting success.
    EXPECT_NE(Send("status mid mode"), MciSuccess);
}

TEST_F(MusicDeviceTest, CommandsOnAnUnknownOrClosedAliasFail) {
    // All are well formed, so the failure has to name the alias and not the command. They run once
    // with nothing open and once with the piece open under a different alias.
    const char* commands[] = {"play mid notify", "play mid", "status mid mode", "seek mid to start",
                              "stop mid", "close mid"};
    WriteMusic("bg.mid", 2, 150);
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Send(command), MciBadAlias);
        EXPECT_EQ(Reply, "");
    }
    ASSERT_EQ(Send("open bg.mid alias music"), MciSuccess);
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Send(command), MciBadAlias);
        EXPECT_EQ(Reply, "");
    }
    ASSERT_EQ(Send("close music"), MciSuccess);
    EXPECT_EQ(Send("status music mode"), MciBadAlias);
}

TEST_F(MusicDeviceTest, ASecondOpenFailsAndLeavesTheFirstAlone) {
    WriteMusic("bg.mid", 10, 300);
    WriteMusic("other.mid", 2, 150);
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    ASSERT_EQ(Send("play mid"), MciSuccess);
    // The same alias, the same alias in capitals and a new alias all fail alike, since what is
    // taken is the device and not just the name.
    EXPECT_EQ(Send("open bg.mid alias mid"), MciAlreadyOpen);
    EXPECT_EQ(Send("open other.mid alias MID"), MciAlreadyOpen);
    EXPECT_EQ(Send("open other.mid alias second"), MciAlreadyOpen);
    // Read before Mode(), which would replace the reply of the failed open.
    EXPECT_EQ(Reply, "");
    EXPECT_EQ(Mode(), "playing");
    EXPECT_EQ(Send("close mid"), MciSuccess);
    // Once closed, the alias can be opened again.
    EXPECT_EQ(Send("open other.mid alias mid"), MciSuccess);
}

TEST_F(MusicDeviceTest, UnknownCommandsFailWithAnEmptyReply) {
    WriteMusic("bg.mid", 2, 150);
    // The alias is open, so the commands below fail for their form and not for an unknown alias.
    ASSERT_EQ(Send("open bg.mid alias mid"), MciSuccess);
    // Known verbs with missing, extra or unsupported words are refused like unknown ones, and
    // commas do not separate words. The open with a type is reported as unknown although the
    // device is already in use, so the form is judged first.
    const char* commands[] = {"",
                              "   ",
                              "pause mid",
                              "resume mid",
                              "play",
                              "play mid now",
                              "play mid notify notify",
                              "status mid",
                              "status mid position",
                              "seek mid to end",
                              "seek mid start",
                              "stop mid notify",
                              "close",
                              "open bg.mid",
                              "open bg.mid alias",
                              "open bg.mid type sequencer alias mid2",
                              "set mid time format milliseconds",
                              "status,mid,mode"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Send(command), MciUnknownCommand);
        EXPECT_EQ(Reply, "");
    }
    // None of the rejected commands started, closed or replaced the piece.
    EXPECT_EQ(Mode(), "stopped");
}

}  // namespace
