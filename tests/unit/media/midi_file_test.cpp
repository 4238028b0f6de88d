// SPDX-License-Identifier: GPL-3.0-or-later
// The form the player is given, checked by another MIDI reader: python3-mido
// writes a file of more tracks than the player takes (with running status, a
// system exclusive message, one-byte program changes, pitch bends and
// metas), and reads back both it and our merged file: every event must come
// at the same tick, in mido's own merge order.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "media/midi_file.h"

namespace {

const char* const WriteScript = R"(
import sys, mido
f = mido.MidiFile(type=1, ticks_per_beat=int(sys.argv[2]))
for t in range(200):
    track = mido.MidiTrack()
    if t == 0:
        track.append(mido.MetaMessage('set_tempo', tempo=600000))
        track.append(mido.Message('sysex', data=[0x7E, 0x7F, 0x09, 0x01]))
    track.append(mido.Message('program_change', channel=t % 16, program=t % 128, time=t % 7))
    for i in range(3):
        track.append(mido.Message('note_on', channel=t % 16, note=40 + (t + i) % 50, velocity=90, time=5 * i + t % 3))
        track.append(mido.Message('note_on', channel=t % 16, note=40 + (t + i) % 50, velocity=0, time=11))
    track.append(mido.Message('pitchwheel', channel=t % 16, pitch=t * 20 - 2000, time=1))
    track.append(mido.MetaMessage('text', text='track %d' % t, time=t))
    f.tracks.append(track)
f.save(sys.argv[1])
)";

// Prints each file's events as "tick message", ours after the original's,
// leaving out what the merge may change: the end of each track, and under
// SMPTE time the tempo (which SMPTE time ignores).
const char* const ReadScript = R"(
import sys, mido
def events(path, skip_tempo):
    f = mido.MidiFile(path)
    tick, out = 0, []
    for m in mido.merge_tracks(f.tracks):
        tick += m.time
        if m.type == 'end_of_track' or (skip_tempo and m.type == 'set_tempo'):
            continue
        out.append('%d %s' % (tick, m.copy(time=0)))
    return out
smpte = sys.argv[3] == 'smpte'
theirs, ours = events(sys.argv[1], smpte), events(sys.argv[2], smpte)
print(len(theirs), len(ours), theirs == ours)
print(mido.MidiFile(sys.argv[2]).ticks_per_beat, len(mido.MidiFile(sys.argv[2]).tracks))
tempos = [m.tempo for m in mido.MidiFile(sys.argv[2]).tracks[0] if m.type == 'set_tempo']
print(tempos)
)";

QByteArray Python(const QStringList& arguments) {
    QProcess python;
    python.start("/usr/bin/python3", arguments);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

TEST(MidiForPlayer, TracksMergedAsAnotherReaderMergesThemAndSmpteTimeConverted) {
    struct Case {
        const char* Name;
        int Division;            // as mido writes it: negative for SMPTE
        // Events in each file (200 tracks of 9, a tempo and a system exclusive
        // message) and whether they agree; our division and track count; our tempos.
        std::string Expected;
    };
    const Case cases[] = {
        {"ticks per quarter", 480, "1802 1802 True\n480 1\n[600000]\n"},
        // 25 frames of 40 ticks: a quarter of one second holds 1000 ticks.
        {"SMPTE, 25 frames of 40 ticks", (0xE7 << 8 | 40) - 0x10000, "1801 1801 True\n1000 1\n[1000000]\n"},
        // 29.97 frames: 30 x 80 ticks a quarter of 30/29.97 s.
        {"SMPTE, 29.97 frames of 80 ticks", (0xE3 << 8 | 80) - 0x10000, "1801 1801 True\n2400 1\n[1001001]\n"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString original = dir.filePath("original.mid");
        const QString merged = dir.filePath("merged.mid");
        Python({"-c", WriteScript, original, QString::number(c.Division)});
        QFile in(original);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray playable = MidiForPlayer(in.readAll());
        ASSERT_FALSE(playable.isEmpty());
        QFile out(merged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(playable);
        out.close();
        EXPECT_EQ(Python({"-c", ReadScript, original, merged, c.Division < 0 ? "smpte" : "ticks"}).toStdString(),
                  c.Expected);
    }
}

// What the player reads already is given to it unchanged; a RIFF wrapper is
// taken off; what is no MIDI file gives nothing.
TEST(MidiForPlayer, PlainFilesPassUnwrappedFilesAreUnwrappedOthersGiveNothing) {
    QByteArray track("\x00\x90\x3C\x64\x10\x80\x3C\x40\x00\xFF\x2F\x00", 12);
    QByteArray plain = QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14) + "MTrk" + QByteArray("\0\0\0\x0C", 4) + track;
    EXPECT_EQ(MidiForPlayer(plain), plain);
    const auto le32 = [](quint32 v) { return QByteArray(1, char(v)) + char(v >> 8) + char(v >> 16) + char(v >> 24); };
    const QByteArray wrapped = "RIFF" + le32(quint32(12 + plain.size())) + "RMID" + "data" + le32(quint32(plain.size())) + plain;
    EXPECT_TRUE(LooksLikeMidi(wrapped));
    EXPECT_EQ(MidiForPlayer(wrapped), plain);
    // A wrapper whose data chunk runs past the file is not taken off.
    const QByteArray cut = wrapped.chopped(1);
    EXPECT_FALSE(LooksLikeMidi(cut));
    EXPECT_TRUE(MidiForPlayer(cut).isEmpty());
    EXPECT_TRUE(MidiForPlayer("RIFF\x04\0\0\0WAVE").isEmpty());
    // SMPTE time with no ticks a frame cannot be converted.
    QByteArray noTicks = plain;
    noTicks[12] = char(0xE7);
    noTicks[13] = 0;
    EXPECT_TRUE(LooksLikeMidi(noTicks));
    EXPECT_TRUE(MidiForPlayer(noTicks).isEmpty());
}

}  // namespace
