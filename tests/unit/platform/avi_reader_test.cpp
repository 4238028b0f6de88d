// SPDX-License-Identifier: GPL-3.0-or-later
// The AVI reader: every stored pixel format decodes to the exact pixels, RLE
// codes paint what they say over the frame before, and no damaged or lying
// file gets past the open.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "formats/avi_reader.h"
#include "platform/file_io.h"
#include "unit/platform/avi_test_writer.h"

namespace {

// The colour of each palette index in the indexed clips: all different.
QRgb IndexColour(int i) { return qRgb(i * 16, 255 - i * 16, 3 + i * 7); }

std::vector<QRgb> SixteenColours() {
    std::vector<QRgb> palette;
    for (int i = 0; i < 16; ++i) palette.push_back(IndexColour(i));
    return palette;
}

// Expected pixels of a frame given top row first, one hex digit a palette index.
void ExpectIndexedFrame(const QImage& image, const std::vector<std::string>& rowsTopFirst) {
    ASSERT_EQ(image.size(), QSize(int(rowsTopFirst[0].size()), int(rowsTopFirst.size())));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int index = std::stoi(rowsTopFirst[y].substr(x, 1), nullptr, 16);
            EXPECT_EQ(image.pixel(x, y), IndexColour(index)) << "pixel " << x << "," << y;
        }
}

void ExpectRefused(const std::string& bytes) {
    try {
        AviClip::FromBytes(bytes);
        ADD_FAILURE() << "the clip was taken";
    } catch (const ProgramError& e) {
        EXPECT_STREQ(e.what(), "Cannot open AVI");
    }
}

// ---------------------------------------------------------------------------
// Uncompressed frames: the stored rows (first stored row first) and the
// colours each stored row must decode to. Width 3 makes every depth but
// 32 bits pad its rows.

struct PixelFormatCase {
    const char* Name;
    int BitCount;
    std::vector<QRgb> Palette;
    std::vector<std::string> StoredRows;
    std::vector<std::vector<QRgb>> Colours;
};

const std::vector<QRgb> ThreeColours = {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(0, 255, 1)};

std::vector<PixelFormatCase> PixelFormatCases() {
    return {
        {"8 bits with palette", 8, ThreeColours,
         {Bytes({0, 1, 2}), Bytes({2, 2, 0})},
         {{ThreeColours[0], ThreeColours[1], ThreeColours[2]},
          {ThreeColours[2], ThreeColours[2], ThreeColours[0]}}},
        {"16 bits RGB555", 16, {},
         {Bytes({0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x00}), Bytes({0x10, 0x42, 0xff, 0xff, 0x00, 0x00})},
         {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
          {qRgb(132, 132, 132), qRgb(255, 255, 255), qRgb(0, 0, 0)}}},
        {"24 bits", 24, {},
         {Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), Bytes({255, 0, 0, 0, 255, 0, 0, 0, 255})},
         {{qRgb(3, 2, 1), qRgb(6, 5, 4), qRgb(9, 8, 7)},
          {qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)}}},
        {"32 bits, fourth byte ignored", 32, {},
         {Bytes({1, 2, 3, 0x55, 4, 5, 6, 0, 7, 8, 9, 0xff}), Bytes({30, 20, 10, 0, 0, 0, 0, 0x80, 9, 9, 9, 9})},
         {{qRgb(3, 2, 1), qRgb(6, 5, 4), qRgb(9, 8, 7)},
          {qRgb(10, 20, 30), qRgb(0, 0, 0), qRgb(9, 9, 9)}}},
    };
}

std::string PadRowsOf(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) out += PaddedRows({row});
    return out;
}

TEST(AviReaderTest, EveryUncompressedFormatDecodesToTheStoredPixelsInBothRowOrders) {
    for (const PixelFormatCase& c : PixelFormatCases()) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (topDown ? ", top-down" : ", bottom-up"));
            AviTestClip clip;
            clip.Width = 3;
            clip.Height = topDown ? -2 : 2;
            clip.BitCount = c.BitCount;
            clip.Palette = c.Palette;
            clip.ColoursUsed = std::uint32_t(c.Palette.size());
            clip.Frames = {PadRowsOf(c.StoredRows)};
            const QImage image = AviClip::FromBytes(BuildAvi(clip))->Frame(0);
            ASSERT_EQ(image.size(), QSize(3, 2));
            for (int stored = 0; stored < 2; ++stored) {
                const int y = topDown ? stored : 1 - stored;
                for (int x = 0; x < 3; ++x)
                    EXPECT_EQ(image.pixel(x, y), c.Colours[stored][x]) << "pixel " << x << "," << y;
            }
        }
    }
}

// Two 1 x 1 frames, red then blue, stored in each of the ways a clip may hold them.
TEST(AviReaderTest, FramesAreFoundInEveryLayoutOfTheMovieList) {
    struct Layout {
        const char* Name;
        std::function<void(AviTestClip&)> Apply;
    };
    const std::vector<Layout> layouts = {
        {"compressed-frame chunks", [](AviTestClip&) {}},
        {"uncompressed-frame chunks", [](AviTestClip& c) { c.FrameChunkId = "00db"; }},
        {"inside a rec list", [](AviTestClip& c) { c.RecListDepth = 1; }},
        {"with an index", [](AviTestClip& c) { c.WithIndex = true; }},
        // What real writers leave behind: the main header's count wins.
        {"an index listing fewer chunks than frames", [](AviTestClip& c) { c.WithIndex = true; c.IndexedFrames = 1; }},
        {"a stream length above the main header's", [](AviTestClip& c) { c.StreamLength = 7; }},
        {"a stream length below the main header's", [](AviTestClip& c) { c.StreamLength = 1; }},
        {"video as the second stream", [](AviTestClip& c) { c.AudioStreamFirst = true; c.FrameChunkId = "01dc"; }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.Name);
        AviTestClip clip;
        clip.Width = 1;
        clip.Height = 1;
        clip.MicrosecondsPerFrame = 66667;
        clip.Frames = {PaddedRows({Bytes({0, 0, 255})}), PaddedRows({Bytes({255, 0, 0})})};
        layout.Apply(clip);
        auto avi = AviClip::FromBytes(BuildAvi(clip));
        EXPECT_EQ(avi->FrameCount(), 2);
        EXPECT_EQ(avi->FrameSize(), QSize(1, 1));
        EXPECT_EQ(avi->MicrosecondsPerFrame(), 66667);
        EXPECT_EQ(avi->Frame(0).pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(avi->Frame(1).pixel(0, 0), qRgb(0, 0, 255));
    }
}

TEST(AviReaderTest, EmptyFrameRepeatsTheOneBeforeAndIndicesWrapAroundTheLoop) {
    AviTestClip clip;
    clip.Width = 1;
    clip.Height = 1;
    clip.Frames = {PaddedRows({Bytes({0, 0, 255})}), "", PaddedRows({Bytes({0, 255, 0})})};
    auto avi = AviClip::FromBytes(BuildAvi(clip));
    EXPECT_EQ(avi->Frame(1).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(avi->Frame(3).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(avi->Frame(-1).pixel(0, 0), qRgb(0, 255, 0));
}

TEST(AviReaderTest, MainHeaderWithoutFrameTimeFallsBackOnTheStreamRate) {
    AviTestClip clip;
    clip.Width = 1;
    clip.Height = 1;
    clip.MicrosecondsPerFrame = 40000;  // the stream's scale over a rate of 1,000,000
    clip.Frames = {PaddedRows({Bytes({1, 2, 3})})};
    std::string avi = BuildAvi(clip);
    SetChunkField(avi, "avih", 0, 0);
    EXPECT_EQ(AviClip::FromBytes(avi)->MicrosecondsPerFrame(), 40000);
}

TEST(AviReaderTest, FileOverTheBoundIsRefusedUnread) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("clip.avi").toStdString();
    AviTestClip clip;
    clip.Frames = {PaddedRows({Bytes({1, 2, 3, 4, 5, 6}), Bytes({7, 8, 9, 10, 11, 12})})};
    const std::string avi = BuildAvi(clip);
    // A valid clip padded with a junk chunk of zeros up to the file size
    // asked for: only the size itself can be the reason for a refusal.
    const auto writeClipOfSize = [&](std::uintmax_t fileSize) {
        std::string head = avi + "JUNK";
        const std::uint32_t junkSize = std::uint32_t(fileSize - head.size() - 4);
        for (int i = 0; i < 4; ++i) head.push_back(char((junkSize >> (8 * i)) & 255));
        SetChunkSize(head, "RIFF", std::uint32_t(fileSize - 8));
        std::ofstream(path, std::ios::binary) << head;
        std::filesystem::resize_file(path, fileSize);
    };
    writeClipOfSize(AviClip::MaxFileBytes);
    EXPECT_EQ(AviClip::Open(path)->FrameCount(), 1);
    writeClipOfSize(AviClip::MaxFileBytes + 2);
    try {
        AviClip::Open(path);
        ADD_FAILURE() << "a clip over the bound opened";
    } catch (const ProgramError& e) {
        EXPECT_STREQ(e.what(), "Cannot open AVI");
    }
}

TEST(AviReaderTest, OpensFromTheFileSystemAndRefusesAMissingFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("clip.avi").toStdString();
    AviTestClip clip;
    clip.Frames = {PaddedRows({Bytes({1, 2, 3, 4, 5, 6}), Bytes({7, 8, 9, 10, 11, 12})})};
    std::ofstream(path, std::ios::binary) << BuildAvi(clip);
    EXPECT_EQ(AviClip::Open(path)->Frame(0).pixel(1, 0), qRgb(12, 11, 10));
    try {
        AviClip::Open(dir.filePath("none.avi").toStdString());
        ADD_FAILURE() << "a missing file opened";
    } catch (const ProgramError& e) {
        EXPECT_STREQ(e.what(), "Cannot open AVI");
    }
}

// ---------------------------------------------------------------------------
// Run-length encoded frames. Codes count rows from the bottom; expected rows
// below are written top row first.

AviTestClip RleClip(int width, int height, int bitCount, std::vector<std::string> frames) {
    AviTestClip clip;
    clip.Width = width;
    clip.Height = height;
    clip.BitCount = bitCount;
    clip.Compression = bitCount == 8 ? 1 : 2;
    clip.Palette = SixteenColours();
    clip.ColoursUsed = 16;
    clip.Frames = std::move(frames);
    return clip;
}

AviTestClip Rle8Clip() {
    return RleClip(6, 3, 8,
                   {// bottom row: a run of three 1s, an odd literal run (padded), end of line
                    Bytes({3, 1, 0, 3, 2, 3, 4, 0, 0, 0}) +
                        // middle row: four 5s and an early end of line
                        Bytes({4, 5, 0, 0}) +
                        // top row: an even literal run, two 10s, end of bitmap
                        Bytes({0, 4, 6, 7, 8, 9, 2, 10, 0, 1}),
                    // skip 2 right and 1 up, two 11s, end of line, one 12, end of bitmap
                    Bytes({0, 2, 2, 1, 2, 11, 0, 0, 1, 12, 0, 1}),
                    // nothing changes
                    Bytes({0, 1})});
}

const std::vector<std::vector<std::string>> Rle8Frames = {
    {"6789AA", "555500", "111234"},
    {"C789AA", "55BB00", "111234"},
    {"C789AA", "55BB00", "111234"},
};

TEST(AviReaderTest, Rle8CodesPaintOverThePreviousFrame) {
    auto avi = AviClip::FromBytes(BuildAvi(Rle8Clip()));
    ASSERT_EQ(avi->FrameCount(), 3);
    for (int i : {0, 1, 2, 0, 1}) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ExpectIndexedFrame(avi->Frame(i), Rle8Frames[i]);
    }
}

TEST(AviReaderTest, RleFrameReachedByJumpingIsBuiltFromTheFramesBefore) {
    auto avi = AviClip::FromBytes(BuildAvi(Rle8Clip()));
    ExpectIndexedFrame(avi->Frame(2), Rle8Frames[2]);
    ExpectIndexedFrame(avi->Frame(0), Rle8Frames[0]);
    ExpectIndexedFrame(avi->Frame(2), Rle8Frames[2]);
}

TEST(AviReaderTest, Rle4CodesPaintAlternatingAndLiteralNibbles) {
    const AviTestClip clip = RleClip(
        5, 2, 4,
        {// bottom: 3 literal pixels in 2 bytes (no pad), a run alternating C and D, end of line;
         // top: 5 literal pixels in 3 bytes padded to 4, end of bitmap
         Bytes({0, 3, 0x9a, 0xb0, 2, 0xcd, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}),
         // skip 1 right and 1 up, an odd run E F E, end of bitmap
         Bytes({0, 2, 1, 1, 3, 0xef, 0, 1})});
    auto avi = AviClip::FromBytes(BuildAvi(clip));
    ExpectIndexedFrame(avi->Frame(0), {"34567", "9ABCD"});
    ExpectIndexedFrame(avi->Frame(1), {"3EFE7", "9ABCD"});
}

// Encoders may code a row up to its stored width, padded to 32 bits as an
// uncompressed row is: the padding pixels are dropped, the next row starts
// where it should.
TEST(AviReaderTest, RleRowsMayCodeTheirPaddingAtAnyWidth) {
    struct PaddedCase {
        const char* Name;
        AviTestClip Clip;
        std::vector<std::string> Rows;
    };
    const std::vector<PaddedCase> cases = {
        // width 3, stored 4: a run of four, then a literal run of four, each ending the row
        {"RLE8, odd width", RleClip(3, 2, 8, {Bytes({4, 1, 0, 0, 0, 4, 2, 3, 4, 5, 0, 1})}), {"234", "111"}},
        // width 5, stored 8: a run of eight alternating nibbles, then a skip to the padded end
        {"RLE4, odd width", RleClip(5, 2, 4, {Bytes({8, 0x6e, 0, 0, 0, 2, 8, 0, 0, 1})}), {"00000", "6E6E6"}},
        // width 6, stored 8: literal nibbles past the width, then an end of bitmap
        {"RLE4, even width", RleClip(6, 1, 4, {Bytes({0, 8, 0x12, 0x34, 0x56, 0x78, 0, 1})}), {"123456"}},
    };
    for (const PaddedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectIndexedFrame(AviClip::FromBytes(BuildAvi(c.Clip))->Frame(0), c.Rows);
    }
}

// FFmpeg writing to a pipe cannot seek back: the RIFF and movie list sizes
// stay unsized, the main header counts no frames and there is no index.
TEST(AviReaderTest, ClipWithoutSizesCountOrIndexIsReadByWalkingItsFrames) {
    AviTestClip clip;
    clip.Width = 1;
    clip.Height = 1;
    clip.Frames = {PaddedRows({Bytes({0, 0, 255})}), PaddedRows({Bytes({255, 0, 0})}),
                   PaddedRows({Bytes({0, 255, 0})})};
    clip.TotalFrames = 0;
    std::string avi = BuildAvi(clip);
    SetChunkSize(avi, "RIFF", 0xffffffff);
    SetListSize(avi, "movi", 0xffffffff);
    auto read = AviClip::FromBytes(avi);
    ASSERT_EQ(read->FrameCount(), 3);
    EXPECT_EQ(read->Frame(0).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(read->Frame(2).pixel(0, 0), qRgb(0, 255, 0));
    // An index with no count in the header changes nothing.
    clip.WithIndex = true;
    EXPECT_EQ(AviClip::FromBytes(BuildAvi(clip))->FrameCount(), 3);
}

// A palette change in the movie list (FFmpeg's way of giving the colours when
// it cannot fill in the header's table) holds for the frames after it, also
// when the loop comes round again.
TEST(AviReaderTest, PaletteChangesHoldForTheFramesAfterThem) {
    AviTestClip clip;
    clip.Width = 2;
    clip.Height = 1;
    clip.BitCount = 8;
    clip.Palette = {qRgb(1, 1, 1), qRgb(2, 2, 2)};
    clip.ColoursUsed = 2;
    clip.Frames.assign(3, PaddedRows({Bytes({0, 1})}));
    // entry 1 becomes red before frame 1; entries 0 and 1 become green and blue before frame 2
    clip.PaletteChangeBefore[1] = Bytes({1, 1, 0, 0, 255, 0, 0, 0});
    clip.PaletteChangeBefore[2] = Bytes({0, 2, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0});
    auto avi = AviClip::FromBytes(BuildAvi(clip));
    const std::vector<std::pair<QRgb, QRgb>> expected = {
        {qRgb(1, 1, 1), qRgb(2, 2, 2)}, {qRgb(1, 1, 1), qRgb(255, 0, 0)}, {qRgb(0, 255, 0), qRgb(0, 0, 255)}};
    for (int frame : {0, 1, 2, 0, 2, 1}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const QImage image = avi->Frame(frame);
        EXPECT_EQ(image.pixel(0, 0), expected[frame].first);
        EXPECT_EQ(image.pixel(1, 0), expected[frame].second);
    }
}

// ---------------------------------------------------------------------------
// Files the reader must refuse.

AviTestClip SmallRgbClip() {
    AviTestClip clip;
    clip.Width = 3;
    clip.Height = 2;
    clip.Frames = {PaddedRows({std::string(9, '\1'), std::string(9, '\2')}),
                   PaddedRows({std::string(9, '\3'), std::string(9, '\4')})};
    return clip;
}

AviTestClip EightBitClip(int width, int height, int frames) {
    AviTestClip clip;
    clip.Width = width;
    clip.Height = height;
    clip.BitCount = 8;
    clip.Palette = {qRgb(1, 2, 3)};
    clip.ColoursUsed = 1;
    clip.Frames.assign(frames, std::string((width + 3) / 4 * 4 * height, '\0'));
    return clip;
}

// The RLE8 codes that paint every pixel of a frame with one index: full
// runs, the rest of each row, a line end, and the end of the bitmap.
std::string WholeFrameRle8(int width, int height, int index) {
    std::string frame;
    for (int y = 0; y < height; ++y) {
        for (int left = width; left > 0; left -= 255) frame += Bytes({std::min(left, 255), index});
        frame += Bytes({0, y + 1 < height ? 0 : 1});
    }
    return frame;
}

struct RefusalCase {
    const char* Name;
    std::function<std::string()> Build;
};

std::string WithClip(const std::function<void(AviTestClip&)>& change) {
    AviTestClip clip = SmallRgbClip();
    change(clip);
    return BuildAvi(clip);
}

std::string WithBytes(const std::function<void(std::string&)>& change) {
    std::string avi = BuildAvi(SmallRgbClip());
    change(avi);
    return avi;
}

std::string RleFrames(int bitCount, std::vector<std::string> frames) {
    return BuildAvi(RleClip(4, 2, bitCount, std::move(frames)));
}

std::vector<RefusalCase> RefusalCases() {
    return {
        {"empty file", [] { return std::string(); }},
        {"not a RIFF file", [] { return WithBytes([](std::string& a) { a[3] = 'X'; }); }},
        {"RIFF of another form", [] { return WithBytes([](std::string& a) { a.replace(8, 4, "WAVE"); }); }},
        {"RIFF size beyond the file", [] { return WithBytes([](std::string& a) { SetChunkSize(a, "RIFF", a.size()); }); }},
        {"format chunk beyond the file", [] { return WithBytes([](std::string& a) { SetChunkSize(a, "strf", 0xfffffff0); }); }},
        {"header list beyond the file", [] { return WithBytes([](std::string& a) { SetListSize(a, "hdrl", a.size()); }); }},
        {"movie list beyond the file", [] { return WithBytes([](std::string& a) { SetListSize(a, "movi", 0x7fffffff); }); }},
        {"frame chunk beyond its list", [] { return WithBytes([](std::string& a) { SetChunkSize(a, "00dc", 60); }); }},
        {"main header too short", [] { return WithBytes([](std::string& a) { SetChunkSize(a, "avih", 20); }); }},
        {"no main header", [] { return WithBytes([](std::string& a) { a.replace(a.find("avih"), 4, "junk"); }); }},
        {"no video stream", [] { return WithBytes([](std::string& a) { a.replace(a.find("vids"), 4, "txts"); }); }},
        {"no movie list", [] { return WithBytes([](std::string& a) { a.replace(a.find("movi"), 4, "mova"); }); }},
        {"no frames claimed and none stored", [] {
             return WithClip([](AviTestClip& c) { c.TotalFrames = 0; c.Frames.clear(); });
         }},
        {"no frames claimed and 10,001 stored", [] {
             AviTestClip c = EightBitClip(1, 1, 10001);
             c.TotalFrames = 0;
             return BuildAvi(c);
         }},
        {"more frames claimed than stored", [] { return WithClip([](AviTestClip& c) { c.TotalFrames = 3; }); }},
        {"10,001 frames", [] { return BuildAvi(EightBitClip(1, 1, 10001)); }},
        {"4097 pixels wide", [] { return BuildAvi(EightBitClip(4097, 1, 1)); }},
        {"4097 pixels high", [] { return BuildAvi(EightBitClip(1, 4097, 1)); }},
        {"zero width", [] { return WithClip([](AviTestClip& c) { c.Width = 0; c.HeaderWidth = 0; }); }},
        {"main header and format disagree on the width", [] { return WithClip([](AviTestClip& c) { c.HeaderWidth = 2; }); }},
        {"main header and format disagree on the height", [] { return WithClip([](AviTestClip& c) { c.HeaderHeight = 4; }); }},
        {"frame data one byte short", [] { return WithClip([](AviTestClip& c) { c.Frames[1].pop_back(); }); }},
        {"first frame empty", [] { return WithClip([](AviTestClip& c) { c.Frames[0].clear(); }); }},
        {"no frame time at all", [] { return WithClip([](AviTestClip& c) { c.MicrosecondsPerFrame = 0; }); }},
        {"unknown compression", [] { return WithClip([](AviTestClip& c) { c.Compression = 0x44495658; }); }},
        {"bit fields", [] { return WithClip([](AviTestClip& c) { c.Compression = 3; c.BitCount = 16; }); }},
        {"12 bits a pixel", [] { return WithClip([](AviTestClip& c) { c.BitCount = 12; }); }},
        {"RLE8 at 24 bits", [] { return WithClip([](AviTestClip& c) { c.Compression = 1; }); }},
        {"palette shorter than its count", [] {
             AviTestClip c = EightBitClip(4, 1, 1);
             c.ColoursUsed = 2;
             return BuildAvi(c);
         }},
        {"palette of 257 colours", [] {
             AviTestClip c = EightBitClip(4, 1, 1);
             c.Palette.assign(257, qRgb(1, 1, 1));
             c.ColoursUsed = 257;
             return BuildAvi(c);
         }},
        {"RLE4 palette of 17 colours", [] {
             AviTestClip c = RleClip(4, 2, 4, {Bytes({0, 1})});
             c.Palette.assign(17, qRgb(1, 1, 1));
             c.ColoursUsed = 17;
             return BuildAvi(c);
         }},
        {"top-down RLE", [] {
             AviTestClip c = RleClip(4, 2, 8, {Bytes({0, 1})});
             c.Height = -2;
             return BuildAvi(c);
         }},
        {"RLE8 run past the line end", [] { return RleFrames(8, {Bytes({5, 1, 0, 1})}); }},
        // Four pixels of four bits fill one 32-bit word: eight fit the stored row.
        {"RLE4 run past the padded line end", [] { return RleFrames(4, {Bytes({9, 0x12, 0, 1})}); }},
        {"RLE8 run past the padded line end of an odd width", [] {
             return BuildAvi(RleClip(3, 1, 8, {Bytes({5, 1, 0, 1})}));
         }},
        {"RLE skip past the padded right edge", [] {
             return BuildAvi(RleClip(3, 1, 8, {Bytes({0, 2, 5, 0, 0, 1})}));
         }},
        {"RLE8 literal run past the line end", [] { return RleFrames(8, {Bytes({0, 5, 1, 2, 3, 4, 5, 0, 0, 1})}); }},
        {"RLE rows past the top", [] { return RleFrames(8, {Bytes({0, 0, 0, 0, 1, 3, 0, 1})}); }},
        {"RLE skip past the right edge", [] { return RleFrames(8, {Bytes({0, 2, 5, 0, 0, 1})}); }},
        {"RLE skip past the top", [] { return RleFrames(8, {Bytes({0, 2, 0, 3, 0, 1})}); }},
        {"RLE cut inside a code", [] { return RleFrames(8, {Bytes({2})}); }},
        {"RLE cut inside a skip", [] { return RleFrames(8, {Bytes({0, 2, 1})}); }},
        {"RLE literal run cut short", [] { return RleFrames(8, {Bytes({0, 4, 1, 2})}); }},
        {"RLE fault in a later frame", [] { return RleFrames(8, {Bytes({4, 1, 0, 1}), Bytes({0, 1}), Bytes({9, 1})}); }},
        {"palette change past the 256th entry", [] {
             AviTestClip c = EightBitClip(4, 1, 2);
             c.PaletteChangeBefore[1] = Bytes({255, 2, 0, 0, 1, 1, 1, 0, 2, 2, 2, 0});
             return BuildAvi(c);
         }},
        {"palette change shorter than its entries", [] {
             AviTestClip c = EightBitClip(4, 1, 2);
             c.PaletteChangeBefore[1] = Bytes({0, 2, 0, 0, 1, 1, 1, 0});
             return BuildAvi(c);
         }},
        {"rec list inside a rec list", [] { return WithClip([](AviTestClip& c) { c.RecListDepth = 2; }); }},
        {"more than 2^27 pixels over all frames", [] {
             std::vector<std::string> frames(9, Bytes({0, 1}));
             frames[0] = WholeFrameRle8(4096, 4096, 1);  // enough bytes for the area
             return BuildAvi(RleClip(4096, 4096, 8, frames));
         }},
        // 1,328 bytes claiming eight frames of 4096 x 4096: each decoded
        // frame would cost 80 MB.
        {"frame area out of proportion to the file", [] {
             AviTestClip c = RleClip(4096, 4096, 8, std::vector<std::string>(8, Bytes({0, 1})));
             c.Palette.assign(256, qRgb(0, 0, 0));
             c.ColoursUsed = 256;
             return BuildAvi(c);
         }},
        {"RLE frame area just over 256 pixels a byte of the file", [] {
             AviTestClip c = RleClip(1, 1, 8, {Bytes({0, 1})});
             const std::size_t fileBytes = BuildAvi(c).size();
             c.Width = int(fileBytes);
             c.Height = 257;
             return BuildAvi(c);
         }},
    };
}

TEST(AviReaderTest, DamagedOrLyingFilesAreRefused) {
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.Name);
        ExpectRefused(c.Build());
    }
}

TEST(AviReaderTest, LargestClipsAllowedOpen) {
    EXPECT_EQ(AviClip::FromBytes(BuildAvi(EightBitClip(1, 1, 10000)))->FrameCount(), 10000);
    EXPECT_EQ(AviClip::FromBytes(BuildAvi(EightBitClip(4096, 1, 1)))->FrameSize(), QSize(4096, 1));
    EXPECT_EQ(AviClip::FromBytes(BuildAvi(EightBitClip(1, 4096, 1)))->FrameSize(), QSize(1, 4096));
    // 2^27 pixels, every one painted by every frame.
    std::vector<std::string> frames;
    for (int i = 0; i < 8; ++i) frames.push_back(WholeFrameRle8(4096, 4096, i));
    auto big = AviClip::FromBytes(BuildAvi(RleClip(4096, 4096, 8, frames)));
    EXPECT_EQ(big->Frame(7).pixel(4095, 0), IndexColour(7));
    // An area of exactly 256 pixels a byte of the file.
    AviTestClip dense = RleClip(1, 1, 8, {Bytes({0, 1})});
    dense.Width = int(BuildAvi(dense).size());
    dense.Height = 256;
    EXPECT_EQ(AviClip::FromBytes(BuildAvi(dense))->FrameSize(), QSize(dense.Width, 256));
}

// Lists nested as deep as the file's bytes allow must not be followed
// deeper than a real file nests them: a clip whose one frame sits inside
// 100,000 nested 'rec ' lists is refused, without exhausting the stack.
TEST(AviReaderTest, DeeplyNestedListsAreRefused) {
    AviTestClip clip = SmallRgbClip();
    clip.RecListDepth = 100000;
    ExpectRefused(BuildAvi(clip));
}

// A file cut anywhere is refused, whether or not its RIFF size was made to
// match the cut (so that the inner chunks' own sizes must catch it).
TEST(AviReaderTest, FilesCutAnywhereAreRefused) {
    for (const std::string& whole : {BuildAvi(SmallRgbClip()), BuildAvi(Rle8Clip())}) {
        ASSERT_NO_THROW(AviClip::FromBytes(whole));
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            std::string part = whole.substr(0, cut);
            ExpectRefused(part);
            if (cut < 12) continue;
            SetChunkSize(part, "RIFF", std::uint32_t(cut - 8));
            ExpectRefused(part);
        }
    }
}

// Random damage to valid clips: each result is either refused with the
// reader's message or a clip whose every frame decodes at its frame size.
TEST(AviReaderTest, RandomlyDamagedFilesNeverCrash) {
    const std::vector<std::string> originals = {
        BuildAvi(SmallRgbClip()), BuildAvi(Rle8Clip()), BuildAvi(EightBitClip(5, 3, 2)),
        BuildAvi(RleClip(5, 2, 4, {Bytes({0, 3, 0x9a, 0xb0, 2, 0xcd, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}),
                                   Bytes({0, 2, 1, 1, 3, 0xef, 0, 1})}))};
    std::mt19937 random(20240601);
    int opened = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string avi = originals[round % originals.size()];
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) avi[random() % avi.size()] = char(random() % 256);
        try {
            auto clip = AviClip::FromBytes(avi);
            ++opened;
            for (int f = 0; f < std::min(clip->FrameCount(), 8); ++f)
                ASSERT_EQ(clip->Frame(f).size(), clip->FrameSize());
        } catch (const ProgramError& e) {
            ASSERT_STREQ(e.what(), "Cannot open AVI");
        }
    }
    EXPECT_GT(opened, 0);  // damage to pixel bytes alone leaves a readable clip
}

}  // namespace
