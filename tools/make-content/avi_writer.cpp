// SPDX-License-Identifier: GPL-3.0-or-later
#include "avi_writer.h"

#include <algorithm>
#include <stdexcept>

#include "byte_writer.h"

namespace {

// Turns a clip of palette indices into the bytes of a complete AVI file, built in memory.
// BuildAviFile checks the clip, then compresses every frame before it writes a header, because the
// headers state the size of the largest one. Frame chunks and index entries grow side by side so
// that the offsets match, and the finished lists are nested from the inside out. Within a row the
// encoder switches between runs of one colour and stretches copied as they are.
constexpr uint32_t AvifHasIndex = 0x10;
// The same value as the flag above but for another field: this one marks an index entry, that one
// the main header.
constexpr uint32_t AviifKeyFrame = 0x10;
constexpr uint32_t BiRle8 = 1;

// Needs from < width and gives 1 to 255, as the count must fit in one byte: 5 5 5 7 gives 3. A
// longer run is simply continued by the next call.
size_t RunLength(const uint8_t* row, size_t from, size_t width) {
    size_t n = 1;
    while (from + n < width && n < 255 && row[from + n] == row[from]) ++n;
    return n;
}

// A stretch of pixels with no run of two or more, for absolute mode.
size_t LiteralLength(const uint8_t* row, size_t from, size_t width) {
    // Stops before the first pixel that begins a run, so 1 2 3 3 gives 2 and a row starting with a
    // run gives 0.
    size_t n = 0;
    while (from + n < width && n < 255 && RunLength(row, from + n, width) == 1) ++n;
    return n;
}

// Rows are encoded on their own and no run crosses into the next. The row 7 7 7 1 2 3 becomes 03
// 07, then 00 03 01 02 03 and a pad byte 00, then 00 00.
void EncodeRow(std::string& out, const uint8_t* row, size_t width) {
    size_t x = 0;
    while (x < width) {
        const size_t literal = LiteralLength(row, x, width);
        // After a zero byte the values 0, 1 and 2 mean end of line, end of bitmap and a jump, so a
        // shorter stretch would be read as one of these. One or two single pixels go out as runs
        // of length 1 instead.
        if (literal >= 3) {  // absolute mode needs at least three pixels
            out.push_back('\0');
            out.push_back(char(literal));
            out.append(reinterpret_cast<const char*>(row + x), literal);
            if (literal % 2 != 0) out.push_back('\0');  // keep word alignment
            x += literal;
            continue;
        }
        const size_t run = RunLength(row, x, width);
        // The count is at least 1, so this byte cannot be taken for the zero that begins an
        // escape.
        out.push_back(char(run));
        out.push_back(char(row[x]));
        x += run;
    }
    out.push_back('\0');
    out.push_back('\0');  // end of line
}

// Has to come before the encoding, which reads width * height pixels through a bare pointer.
void CheckClip(const IndexedClip& clip) {
    if (clip.Width <= 0 || clip.Height <= 0 || clip.Frames.empty())
        throw std::invalid_argument("clip needs a size and at least one frame");
    if (clip.Palette.empty() || clip.Palette.size() > 256)
        throw std::invalid_argument("clip palette must hold 1 to 256 colours");
    for (const auto& frame : clip.Frames) {
        // Both factors are widened first, so the product is not worked out in int.
        if (frame.size() != size_t(clip.Width) * size_t(clip.Height))
            throw std::invalid_argument("frame size does not match the clip size");
        for (uint8_t index : frame)
            if (index >= clip.Palette.size()) throw std::invalid_argument("pixel outside the palette");
    }
}

std::string MainHeader(const IndexedClip& clip, uint32_t largestFrame) {
    std::string h;
    PutLe32(h, clip.MicroSecPerFrame);
    // The peak data rate in bytes per second: 5000 bytes every 100000 µs give 50000. The product
    // before the division is 5,000,000,000, too large for 32 bits.
    PutLe32(h, uint32_t(uint64_t(largestFrame) * 1000000 / clip.MicroSecPerFrame));
    PutLe32(h, 0);  // padding granularity
    PutLe32(h, AvifHasIndex);
    PutLe32(h, uint32_t(clip.Frames.size()));
    PutLe32(h, 0);  // initial frames
    PutLe32(h, 1);  // streams
    PutLe32(h, largestFrame);
    PutLe32(h, uint32_t(clip.Width));
    PutLe32(h, uint32_t(clip.Height));
    for (int i = 0; i < 4; ++i) PutLe32(h, 0);
    return RiffChunk("avih", h);
}

std::string StreamHeader(const IndexedClip& clip, uint32_t largestFrame) {
    // Two four-character codes, the stream type vids and the decoder mrle.
    std::string h = "vidsmrle";
    PutLe32(h, 0);  // flags
    PutLe16(h, 0);  // priority
    PutLe16(h, 0);  // language
    PutLe32(h, 0);  // initial frames
    PutLe32(h, clip.MicroSecPerFrame);  // scale / rate = seconds per frame
    // At the default 100000 µs this makes 1000000 / 100000 = 10 frames a second.
    PutLe32(h, 1000000);
    PutLe32(h, 0);  // start
    PutLe32(h, uint32_t(clip.Frames.size()));
    PutLe32(h, largestFrame);
    PutLe32(h, 0xFFFFFFFF);  // default quality
    PutLe32(h, 0);           // sample size: varies per frame
    // The last four fields are the target rectangle: left, top, right and bottom, in 16 bits each.
    PutLe16(h, 0);
    PutLe16(h, 0);
    PutLe16(h, uint32_t(clip.Width));
    PutLe16(h, uint32_t(clip.Height));
    return RiffChunk("strh", h);
}

std::string StreamFormat(const IndexedClip& clip, uint32_t largestFrame) {
    std::string f;
    // The length of the header alone; the palette after it is not counted.
    PutLe32(f, 40);
    PutLe32(f, uint32_t(clip.Width));
    PutLe32(f, uint32_t(clip.Height));  // positive: rows stored bottom-up
    PutLe16(f, 1);
    PutLe16(f, 8);
    PutLe32(f, BiRle8);
    PutLe32(f, largestFrame);
    PutLe32(f, 0);
    PutLe32(f, 0);
    // Tells the reader how many palette entries follow, so it must agree with the loop below; with
    // 16 colours the body is 40 + 64 = 104 bytes.
    PutLe32(f, uint32_t(clip.Palette.size()));
    PutLe32(f, 0);
    for (uint32_t rgb : clip.Palette) {  // RGBQUAD: blue, green, red, reserved
        f.push_back(char(rgb & 0xFF));
        f.push_back(char((rgb >> 8) & 0xFF));
        f.push_back(char((rgb >> 16) & 0xFF));
        f.push_back('\0');
    }
    return RiffChunk("strf", f);
}

}  // namespace

std::string EncodeRle8Frame(const std::vector<uint8_t>& pixels, int width, int height) {
    std::string out;
    // Runs from the last row to the first, to match the positive height in StreamFormat; y is
    // widened before it is multiplied.
    for (int y = height - 1; y >= 0; --y) EncodeRow(out, pixels.data() + size_t(y) * width, size_t(width));
    out.push_back('\0');
    out.push_back('\1');  // end of bitmap
    return out;
}

std::string BuildAviFile(const IndexedClip& clip) {
    CheckClip(clip);
    std::vector<std::string> frames;
    uint32_t largest = 0;
    for (const auto& pixels : clip.Frames) {
        frames.push_back(EncodeRle8Frame(pixels, clip.Width, clip.Height));
        largest = std::max<uint32_t>(largest, uint32_t(frames.back().size()));
    }
    std::string movi, index;
    for (const auto& frame : frames) {
        index += "00dc";
        PutLe32(index, AviifKeyFrame);
        // Taken before the frame is appended, so it points at the start of its chunk. With a first
        // frame of 10 bytes the entries read 4 and then 4 + 8 + 10 = 22.
        PutLe32(index, uint32_t(4 + movi.size()));  // from the 'movi' form type
        PutLe32(index, uint32_t(frame.size()));
        movi += RiffChunk("00dc", frame);
    }
    const std::string streamList =
        RiffList("LIST", "strl", StreamHeader(clip, largest) + StreamFormat(clip, largest));
    const std::string headerList = RiffList("LIST", "hdrl", MainHeader(clip, largest) + streamList);
    return RiffList("RIFF", "AVI ", headerList + RiffList("LIST", "movi", movi) + RiffChunk("idx1", index));
}
