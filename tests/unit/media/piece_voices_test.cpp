// SPDX-License-Identifier: GPL-3.0-or-later
// The voices kept for a piece follow the notes it holds at once.
#include "media/piece_voices.h"
#include "unit/media/midi_test_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A track from (delta ticks, bytes) pairs, with its end.
QByteArray Track(std::initializer_list<std::pair<int, std::vector<int>>> events) {
    QByteArray track;
    for (const auto& [delta, bytes] : events) {
        midi_test::AppendVariableLength(track, std::uint32_t(delta));
        for (const int byte : bytes) track.append(char(byte));
    }
    // Delta 0, then the end-of-track meta event FF 2F with length 0. The explicit 4 is needed
    // because the bytes start and end with zero, where a C string would stop.
    track.append("\x00\xFF\x2F\x00", 4);
    return midi_test::MidiChunk("MTrk", track);
}

// The header is given the number of tracks, so a case only has to list them.
QByteArray Piece(std::initializer_list<QByteArray> tracks) {
    QByteArray file = midi_test::MidiHeader(int(tracks.size()));
    for (const QByteArray& track : tracks) file += track;
    return file;
}

struct NotesCase {
    const char* Description;
    QByteArray Piece;
    int Notes;
};

TEST(PieceVoicesTest, TheMostNotesHeldAtOnceAcrossTracksAndChannels) {
    // Every expected value is a peak, not a total. With running status, {64, 100} reuses 0x90, so
    // 60 and 64 sound together; both end at tick 100 before 62 begins, and the peak stays 2. On
    // two channels, 60 and 64 last from tick 0 to 300 while 40 and 36 last from 100 to 200, which
    // makes 4. In the case of one track after the other, an end and a beginning share tick 100,
    // and the end has to count first to give 1. The cut track's second note lacks its velocity
    // byte, so only the first counts.
    const std::vector<NotesCase> cases = {
        {"one note after another", Piece({Track({{0, {0x90, 60, 100}}, {100, {0x80, 60, 64}},
                                                 {0, {0x90, 62, 100}}, {100, {0x80, 62, 64}}})}), 1},
        {"a chord of three", Piece({Track({{0, {0x90, 60, 100}}, {0, {0x90, 64, 100}}, {0, {0x90, 67, 100}},
                                           {200, {0x80, 60, 64}}, {0, {0x80, 64, 64}}, {0, {0x80, 67, 64}}})}), 3},
        {"running status, velocity 0 ending the notes",
         Piece({Track({{0, {0x90, 60, 100}}, {0, {64, 100}}, {100, {60, 0}}, {0, {64, 0}}, {0, {62, 100}},
                       {100, {62, 0}}})}), 2},
        {"two tracks sounding together on two channels",
         Piece({Track({{0, {0x90, 60, 100}}, {0, {0x90, 64, 100}}, {300, {0x80, 60, 0}}, {0, {0x80, 64, 0}}}),
                Track({{100, {0x91, 40, 100}}, {0, {0x99, 36, 100}}, {100, {0x81, 40, 0}}, {0, {0x89, 36, 0}}})}),
         4},
        {"two tracks one after the other", Piece({Track({{0, {0x90, 60, 100}}, {100, {0x80, 60, 0}}}),
                                                  Track({{100, {0x91, 40, 100}}, {100, {0x81, 40, 0}}})}), 1},
        {"ends without beginnings count for nothing",
         Piece({Track({{0, {0x80, 60, 0}}, {0, {0x80, 61, 0}}, {10, {0x90, 60, 100}}, {0, {0x90, 62, 100}}})}), 2},
        {"a track cut inside its notes is read up to the cut",
         Piece({midi_test::MidiChunk("MTrk", QByteArray("\x00\x90\x3C\x64\x00\x90\x3E", 7))}), 1},
        {"no notes", Piece({Track({{0, {0xC0, 5}}})}), 0},
    };
    for (const NotesCase& c : cases) EXPECT_EQ(MostNotesAtOnce(c.Piece), c.Notes) << c.Description;
}

TEST(PieceVoicesTest, EightVoicesANoteBetween48And256) {
    // All the notes begin at tick 0 and none is ended, so the number asked for is the number held
    // at once. Keys run upwards from 30: the largest chord here, 90 notes, reaches key 119, still
    // within MIDI's limit of 127.
    const auto chord = [](int notes) {
        QByteArray track;
        for (int i = 0; i < notes; ++i) track.append('\x00').append('\x90').append(char(30 + i)).append('\x64');
        track.append("\x00\xFF\x2F\x00", 4);
        return midi_test::MidiHeader(1) + midi_test::MidiChunk("MTrk", track);
    };
    // The pairs sit on both sides of each limit: 6 notes give 6 * 8 = 48, the floor itself, and 7
    // give 56; 32 give 256, the ceiling itself, while 90 would give 720 and are held to 256.
    const std::vector<std::pair<int, int>> cases = {{1, 48}, {6, 48}, {7, 56}, {20, 160}, {32, 256}, {90, 256}};
    for (const auto& [notes, voices] : cases) EXPECT_EQ(VoicesForPiece(chord(notes)), voices) << notes << " notes";
}

}  // namespace
