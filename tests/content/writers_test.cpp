// SPDX-License-Identifier: GPL-3.0-or-later
// Round trips of the generator's file writers: what they write must read
// back, through independent readers, as exactly what was given.
#include <gtest/gtest.h>

#include <stdexcept>

#include "avi_writer.h"
#include "content/file_readers.h"
#include "midi_writer.h"
#include "wave_writer.h"

namespace {

// Makes small clips, songs and sample strings by hand, gives them to the AVI, MIDI and wave
// writers, and compares what the readers find with what went in. SmallClip fills in what the clip
// tests have in common, so they state only size and frames; its palette of four colours makes 0 to
// 3 the valid pixel values. Other tests change one thing at a time in an input and expect
// std::invalid_argument. No state passes from one test to another.
IndexedClip SmallClip(int width, int height, const std::vector<std::vector<uint8_t>>& frames) {
    IndexedClip clip;
    clip.Width = width;
    clip.Height = height;
    clip.MicroSecPerFrame = 125000;
    clip.Palette = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF};
    clip.Frames = frames;
    return clip;
}

std::vector<uint8_t> Row(std::initializer_list<uint8_t> values) { return values; }

std::vector<uint8_t> Repeat(uint8_t value, size_t count) { return std::vector<uint8_t>(count, value); }

// Neighbouring pixels always differ, so the row offers the encoder no run to shorten.
std::vector<uint8_t> Cycle(size_t count) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i < count; ++i) v.push_back(uint8_t(i % 4));
    return v;
}

struct RleCase {
    const char* Name;
    int Width;
    std::vector<uint8_t> Pixels;  // one row
};

}  // namespace

TEST(Rle8Encoding, EveryKindOfRowDecodesToTheSamePixels) {
    // The widths sit round the limits of the format: a run covers at most 255 pixels and a literal
    // stretch 3 to 255, so 300 pixels have to be split and two differing ones can't be a stretch.
    const RleCase cases[] = {
        {"single pixel", 1, Row({2})},
        {"one colour", 7, Repeat(3, 7)},
        {"two distinct pixels (too short for absolute mode)", 2, Row({1, 2})},
        {"odd absolute stretch needs a pad byte", 5, Row({0, 1, 2, 3, 0})},
        {"even absolute stretch", 6, Row({0, 1, 2, 3, 0, 1})},
        {"runs and literals mixed", 12, Row({1, 1, 1, 0, 2, 3, 1, 3, 3, 0, 1, 2})},
        {"run longer than 255", 300, Repeat(1, 300)},
        {"literal stretch longer than 255", 300, Cycle(300)},
    };
    for (const auto& c : cases) {
        // Three rows: the row, its reverse and a plain row, so row order is checked too.
        std::vector<uint8_t> frame = c.Pixels;
        // No case is a row of zeros, so with the plain row last a frame stored upside down can't
        // compare equal.
        frame.insert(frame.end(), c.Pixels.rbegin(), c.Pixels.rend());
        auto plain = Repeat(0, size_t(c.Width));
        frame.insert(frame.end(), plain.begin(), plain.end());
        const auto decoded = DecodeRle8(EncodeRle8Frame(frame, c.Width, 3), c.Width, 3);
        ASSERT_TRUE(decoded.has_value()) << c.Name;
        EXPECT_EQ(*decoded, frame) << c.Name;
    }
}

TEST(AviWriter, HeadersFramesAndIndexReadBack) {
    const std::vector<std::vector<uint8_t>> frames = {
        {0, 0, 1, 1, 2, 3, 0, 1, 2, 3, 3, 3, 1, 1, 1},
        {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3},
        {3, 2, 1, 0, 3, 0, 0, 0, 0, 0, 1, 2, 3, 2, 1}};
    const IndexedClip clip = SmallClip(5, 3, frames);
    const std::string file = BuildAviFile(clip);

    const auto top = ReadChunks(file);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].Id, "RIFF");
    EXPECT_EQ(top[0].ListType, "AVI ");

    const auto avih = FindChunk(file, "avih");
    // The main header is 14 fields of four bytes.
    ASSERT_TRUE(avih && avih->Body.size() == 56);
    EXPECT_EQ(Le32(avih->Body, 0), 125000u);
    EXPECT_EQ(Le32(avih->Body, 16), 3u);  // total frames
    EXPECT_EQ(Le32(avih->Body, 24), 1u);  // streams
    EXPECT_EQ(Le32(avih->Body, 32), 5u);
    EXPECT_EQ(Le32(avih->Body, 36), 3u);

    const auto strh = FindChunk(file, "strh");
    ASSERT_TRUE(strh);
    EXPECT_EQ(strh->Body.substr(0, 4), "vids");
    EXPECT_EQ(Le32(strh->Body, 32), 3u);  // length in frames

    const auto strf = FindChunk(file, "strf");
    // A 40-byte bitmap header, then four bytes for each of the four palette colours.
    ASSERT_TRUE(strf && strf->Body.size() == 40 + 4 * 4);
    EXPECT_EQ(Le32(strf->Body, 4), 5u);
    EXPECT_EQ(Le32(strf->Body, 8), 3u);
    EXPECT_EQ(Le16(strf->Body, 14), 8);   // bits per pixel
    EXPECT_EQ(Le32(strf->Body, 16), 1u);  // BI_RLE8
    EXPECT_EQ(Le32(strf->Body, 32), 4u);  // colours used
    // Palette entry 1, given as 0xFF0000. The length of 4 is spelled out because a string made
    // from the literal alone would stop at its first zero byte.
    EXPECT_EQ(strf->Body.substr(40 + 4, 4), std::string("\x00\x00\xFF\x00", 4));  // red as B, G, R, 0

    const auto riffBody = top[0].Body;
    const auto lists = ReadChunks(riffBody);
    // Three parts in this order: headers, frames, index. The lines below pick them by position.
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].ListType, "hdrl");
    EXPECT_EQ(lists[1].ListType, "movi");
    EXPECT_EQ(lists[2].Id, "idx1");
    const auto frameChunks = ReadChunks(lists[1].Body);
    ASSERT_EQ(frameChunks.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frameChunks[i].Id, "00dc");
        const auto decoded = DecodeRle8(frameChunks[i].Body, 5, 3);
        ASSERT_TRUE(decoded.has_value()) << "frame " << i;
        EXPECT_EQ(*decoded, frames[i]) << "frame " << i;
        // idx1: id, key-frame flag, offset from the 'movi' form type, size.
        const std::string& index = lists[2].Body;
        EXPECT_EQ(index.substr(i * 16, 4), "00dc");
        EXPECT_EQ(Le32(index, i * 16 + 4), 0x10u);
        // Offset counts from after the form type, the index from its first byte: the first frame
        // has Offset 0 and index value 4.
        EXPECT_EQ(Le32(index, i * 16 + 8), frameChunks[i].Offset + 4);
        EXPECT_EQ(Le32(index, i * 16 + 12), frameChunks[i].Body.size());
    }
    // Sixteen bytes an entry, so this also rules out entries beyond the last frame.
    EXPECT_EQ(lists[2].Body.size(), 16 * frames.size());
}

TEST(AviWriter, RefusesMalformedClips) {
    const IndexedClip good = SmallClip(2, 2, {{0, 1, 2, 3}});
    // Shows that the base clip is accepted, so each refusal below comes from the one thing
    // changed.
    EXPECT_NO_THROW(BuildAviFile(good));
    IndexedClip noFrames = good;
    noFrames.Frames.clear();
    IndexedClip wrongSize = good;
    // Three pixels where 2 x 2 needs four.
    wrongSize.Frames = {{0, 1, 2}};
    IndexedClip outsidePalette = good;
    // The palette ends at index 3.
    outsidePalette.Frames = {{0, 1, 2, 4}};
    IndexedClip noPalette = good;
    noPalette.Palette.clear();
    for (const auto* clip : {&noFrames, &wrongSize, &outsidePalette, &noPalette})
        EXPECT_THROW(BuildAviFile(*clip), std::invalid_argument);
}

TEST(MidiWriter, VariableLengthQuantities) {
    // Values on both sides of a change in length: 0x7F is the last to fit one byte, 0x3FFF the
    // last to fit two. 0x80 is 1 x 128 + 0, hence 81 00. Strings holding a zero byte need their
    // length given.
    const std::pair<uint32_t, std::string> cases[] = {
        {0, std::string("\x00", 1)},       {0x40, "\x40"},          {0x7F, "\x7F"},
        {0x80, std::string("\x81\x00", 2)}, {0x2000, std::string("\xC0\x00", 2)},
        {0x3FFF, "\xFF\x7F"},              {0x4000, std::string("\x81\x80\x00", 3)},
        {0x0FFFFFFF, "\xFF\xFF\xFF\x7F"}};
    for (const auto& [value, bytes] : cases) EXPECT_EQ(VariableLength(value), bytes) << value;
    // Four bytes carry 28 bits; this value needs a 29th.
    EXPECT_THROW(VariableLength(0x10000000), std::invalid_argument);
}

TEST(MidiWriter, SongReadsBackWithTempoProgramsNotesAndTrackEnds) {
    MidiSong song;
    song.TicksPerQuarter = 96;
    song.MicrosPerQuarter = 600000;
    // 384 ticks. The last lead note, 192 + 192, and the bass note both stop exactly there, which
    // is allowed.
    song.EndTick = 4 * 96;
    song.Tracks = {{"Lead", 0, 73, 100, 64, {{0, 96, 72, 90}, {96, 96, 72, 80}, {192, 192, 76, 70}}},
                   {"Bass", 3, 32, 90, 64, {{0, 384, 36, 60}}}};
    const ParsedMidi midi = ParseMidi(BuildMidiFile(song));
    EXPECT_TRUE(midi.EveryTrackEnded);
    EXPECT_EQ(midi.Format, 1);
    EXPECT_EQ(midi.Division, 96);
    EXPECT_EQ(midi.MicrosPerQuarter, 600000u);
    // Three ends for two tracks given: the file holds one track more than the song lists.
    EXPECT_EQ(midi.TrackEndTicks, (std::vector<uint32_t>{384, 384, 384}));
    // In the order of the tracks, since the reader collects them as it goes through the file.
    EXPECT_EQ(midi.Programs, (std::vector<int>{73, 32}));
    EXPECT_EQ(midi.OpenNotes, 0);
    // The repeated key at tick 96 sounds twice: its note-off comes before the next note-on.
    ASSERT_EQ(midi.Notes.size(), 4u);
    // Looks notes up whatever their place, because the reader lists them in the order they end
    // within a track and not by start.
    auto has = [&](uint32_t tick, int channel, int key, uint32_t length) {
        for (const auto& n : midi.Notes)
            if (n.Tick == tick && n.Channel == channel && n.Key == key && n.Length == length) return true;
        return false;
    };
    EXPECT_TRUE(has(0, 0, 72, 96));
    // With the note-on written first, the reader would overwrite the earlier start with 96 and
    // pair a note of length 0, and the note-off at 192 would find nothing sounding.
    EXPECT_TRUE(has(96, 0, 72, 96));
    EXPECT_TRUE(has(192, 0, 76, 192));
    EXPECT_TRUE(has(0, 3, 36, 384));
}

TEST(MidiWriter, RefusesNotesPastTheEndAndValuesOutOfRange) {
    MidiSong song;
    song.EndTick = 480;
    // Starts at 400 and lasts 100, so it would stop at 500, past the end at 480.
    song.Tracks = {{"T", 0, 0, 100, 64, {{400, 100, 60, 80}}}};
    EXPECT_THROW(BuildMidiFile(song), std::invalid_argument);
    // Keys go up to 127.
    song.Tracks[0].Notes = {{0, 100, 128, 80}};
    EXPECT_THROW(BuildMidiFile(song), std::invalid_argument);
    // A valid note again, so that only the channel, which may be 0 to 15, is wrong next.
    song.Tracks[0].Notes = {{0, 100, 60, 80}};
    song.Tracks[0].Channel = 16;
    EXPECT_THROW(BuildMidiFile(song), std::invalid_argument);
    song.Tracks.clear();
    EXPECT_THROW(BuildMidiFile(song), std::invalid_argument);
}

TEST(WaveWriter, OddDataGetsAPadByteAndTheHeaderDescribesTheFormat) {
    const std::string samples("\x80\x81\x7F", 3);
    const std::string file = BuildWaveFile({1, 22050, 8}, samples);
    // RIFF header 12, format chunk 8 + 16, data chunk 8 + 3 and one pad byte: 48 in all.
    ASSERT_EQ(file.size(), 12u + 8 + 16 + 8 + 3 + 1);
    EXPECT_EQ(file.back(), '\0');
    // The RIFF size leaves out its own id and size field but counts the pad byte: 40 here.
    EXPECT_EQ(Le32(file, 4), file.size() - 8);
    const auto fmt = FindChunk(file, "fmt ");
    ASSERT_TRUE(fmt);
    EXPECT_EQ(Le16(fmt->Body, 0), 1);
    EXPECT_EQ(Le16(fmt->Body, 2), 1);
    EXPECT_EQ(Le32(fmt->Body, 4), 22050u);
    EXPECT_EQ(Le32(fmt->Body, 8), 22050u);
    EXPECT_EQ(Le16(fmt->Body, 12), 1);
    EXPECT_EQ(Le16(fmt->Body, 14), 8);
    const auto data = FindChunk(file, "data");
    ASSERT_TRUE(data);
    // The chunk's size is 3 without the pad byte, so the samples come back with nothing added.
    EXPECT_EQ(data->Body, samples);

    // Two channels of two bytes make 4 bytes a frame, where the mono 8-bit file had 1, so a writer
    // that left out channels or sample width would show here.
    const std::string stereo = BuildWaveFile({2, 22050, 16}, std::string(8, '\0'));
    const auto stereoFmt = FindChunk(stereo, "fmt ");
    ASSERT_TRUE(stereoFmt);
    EXPECT_EQ(Le32(stereoFmt->Body, 8), 22050u * 4);  // bytes per second
    EXPECT_EQ(Le16(stereoFmt->Body, 12), 4);          // block align
}
