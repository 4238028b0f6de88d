// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit/platform/avi_test_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Builds small AVI files in memory from a clip description, and damages them on request. BuildAvi
// nests strings from the inside out: headers and frames become chunks, chunks become lists, and
// the RIFF header goes on last, so every size is taken from finished bytes. Clip fields are
// written as given even when they contradict each other, which lets a test describe a lying file.
// The Set functions patch an already built file in place and leave all other sizes as they were.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 255));
}

void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 255));
    out.push_back(char(v >> 8));
}

std::string Chunk(const std::string& id, const std::string& data) {
    std::string out = id;
    PutU32(out, std::uint32_t(data.size()));
    out += data;
    // RIFF chunks start on even offsets, but the size field leaves out the pad byte: 9 bytes of
    // data store size 9 and take up 18 bytes with the header.
    if (data.size() & 1) out.push_back('\0');
    return out;
}

std::string List(const std::string& type, const std::string& body) { return Chunk("LIST", type + body); }

std::string MainHeader(const AviTestClip& clip) {
    std::string h;
    PutU32(h, clip.MicrosecondsPerFrame);
    PutU32(h, 0);  // max bytes per second
    PutU32(h, 0);  // padding granularity
    PutU32(h, clip.WithIndex ? 0x10 : 0);
    // An override, zero included, replaces the real count, so the header can claim more or fewer
    // frames than are stored.
    PutU32(h, clip.TotalFrames.value_or(std::uint32_t(clip.Frames.size())));
    PutU32(h, 0);  // initial frames
    PutU32(h, clip.AudioStreamFirst ? 2 : 1);
    PutU32(h, 0);  // suggested buffer size
    PutU32(h, clip.HeaderWidth.value_or(std::uint32_t(clip.Width)));
    // Only the size goes here; the sign that marks top-down rows is kept in the bitmap format.
    PutU32(h, clip.HeaderHeight.value_or(std::uint32_t(clip.Height < 0 ? -clip.Height : clip.Height)));
    for (int i = 0; i < 4; ++i) PutU32(h, 0);
    return h;
}

std::string StreamHeader(const std::string& type, const AviTestClip& clip) {
    std::string h = type + (type == "vids" ? "DIB " : std::string(4, '\0'));
    for (int i = 0; i < 3; ++i) PutU32(h, 0);  // flags, priority+language, initial frames
    // Scale over rate is the seconds per frame, so with a rate of 1,000,000 the scale is the frame
    // time in microseconds: 40000 gives 0.04 s.
    PutU32(h, clip.MicrosecondsPerFrame);     // scale
    PutU32(h, 1000000);                       // rate
    PutU32(h, 0);                             // start
    PutU32(h, clip.StreamLength.value_or(std::uint32_t(clip.Frames.size())));
    for (int i = 0; i < 3; ++i) PutU32(h, 0);  // buffer size, quality, sample size
    for (int i = 0; i < 4; ++i) PutU16(h, 0);  // frame rectangle
    return h;
}

std::string BitmapFormat(const AviTestClip& clip) {
    std::string f;
    PutU32(f, 40);
    PutU32(f, std::uint32_t(clip.Width));
    // A negative height keeps its two's complement bits: -2 is stored as 0xfffffffe.
    PutU32(f, std::uint32_t(clip.Height));
    PutU16(f, 1);
    PutU16(f, std::uint16_t(clip.BitCount));
    PutU32(f, clip.Compression);
    for (int i = 0; i < 3; ++i) PutU32(f, 0);  // image size, pixels per metre
    // Written apart from the palette's real length, so the two can disagree.
    PutU32(f, clip.ColoursUsed);
    PutU32(f, 0);
    for (QRgb c : clip.Palette) PutU32(f, c & 0xffffff);  // blue, green, red, 0
    return f;
}

std::string AudioStream(const AviTestClip& clip) {
    std::string wave;
    PutU16(wave, 1);
    PutU16(wave, 1);
    PutU32(wave, 8000);
    PutU32(wave, 8000);
    PutU16(wave, 1);
    PutU16(wave, 8);
    return List("strl", Chunk("strh", StreamHeader("auds", clip)) + Chunk("strf", wave));
}

// The list headers of `depth` nested 'rec ' lists around a body of
// bodySize bytes, outermost first; built in one pass, as deep nesting would
// make wrapping one list at a time cost the square of the depth.
std::string NestedRecListHeaders(int depth, std::size_t bodySize) {
    std::vector<std::uint32_t> sizes;
    std::uint32_t size = std::uint32_t(bodySize);
    // Sizes grow from the innermost list outwards. Depth 2 around 10 bytes gives 14, then 14 + 8 +
    // 4 = 26.
    for (int i = 0; i < depth; ++i) {
        size += 4;  // the list type
        sizes.push_back(size);
        size += 8;  // the list's own header, part of the list around it
    }
    std::string headers;
    // The outermost list comes first in the file but was computed last, hence the reverse walk.
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        headers += "LIST";
        PutU32(headers, *it);
        headers += "rec ";
    }
    return headers;
}

std::string Movie(const AviTestClip& clip) {
    std::string frames;
    for (std::size_t i = 0; i < clip.Frames.size(); ++i) {
        // The change goes just ahead of its frame, under the same two-digit stream number as the
        // frame chunks.
        if (auto change = clip.PaletteChangeBefore.find(i); change != clip.PaletteChangeBefore.end())
            frames += Chunk(clip.FrameChunkId.substr(0, 2) + "pc", change->second);
        frames += Chunk(clip.FrameChunkId, clip.Frames[i]);
    }
    if (clip.AudioStreamFirst) frames += Chunk("00wb", std::string(10, '\x80'));
    return List("movi", NestedRecListHeaders(clip.RecListDepth, frames.size()) + frames);
}

std::string Index(const AviTestClip& clip) {
    std::string idx;
    // Offsets count from the movie list's type code, whose four bytes come before the first chunk.
    std::uint32_t offset = 4;
    const std::size_t indexed = std::min(clip.IndexedFrames.value_or(clip.Frames.size()), clip.Frames.size());
    for (std::size_t i = 0; i < indexed; ++i) {
        const std::string& f = clip.Frames[i];
        idx += clip.FrameChunkId;
        PutU32(idx, 0x10);
        PutU32(idx, offset);
        PutU32(idx, std::uint32_t(f.size()));
        // Steps over the chunk header and the padded data, matching what Chunk wrote.
        offset += 8 + std::uint32_t(f.size() + (f.size() & 1));
    }
    return Chunk("idx1", idx);
}

}  // namespace

std::string BuildAvi(const AviTestClip& clip) {
    std::string streams;
    if (clip.AudioStreamFirst) streams += AudioStream(clip);
    streams += List("strl", Chunk("strh", StreamHeader("vids", clip)) + Chunk("strf", BitmapFormat(clip)));
    // The junk chunk makes a reader step over something unknown between the headers and the movie
    // list.
    std::string body = "AVI " + List("hdrl", Chunk("avih", MainHeader(clip)) + streams) +
                       Chunk("JUNK", std::string(6, '\0')) + Movie(clip);
    if (clip.WithIndex) body += Index(clip);
    std::string file = "RIFF";
    // The RIFF size covers the form type and everything after it, but not its own 8-byte header.
    PutU32(file, std::uint32_t(body.size()));
    return file + body;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

std::string PaddedRows(std::initializer_list<std::string> rows) {
    std::string out;
    for (const std::string& row : rows) {
        out += row;
        // The outer remainder keeps a full row unpadded: 9 bytes gain 3, 8 bytes gain 0 rather
        // than 4.
        out.append((4 - row.size() % 4) % 4, '\0');
    }
    return out;
}

namespace {

void PatchU32(std::string& avi, std::size_t at, std::uint32_t value) {
    std::string field;
    PutU32(field, value);
    avi.replace(at, 4, field);
}

// Finds the first match only, and throws if there is none so that a mistyped code cannot pass as a
// patched file.
std::size_t Find(const std::string& avi, const std::string& code) {
    const std::size_t at = avi.find(code);
    if (at == std::string::npos) throw std::logic_error("no " + code + " in the file");
    return at;
}

}  // namespace

void SetChunkSize(std::string& avi, const std::string& chunkId, std::uint32_t size) {
    PatchU32(avi, Find(avi, chunkId) + 4, size);
}

void SetListSize(std::string& avi, const std::string& listType, std::uint32_t size) {
    // A list's type follows its size, so the size lies before the match; searching for "LIST"
    // could not tell lists apart.
    PatchU32(avi, Find(avi, listType) - 4, size);
}

void SetChunkField(std::string& avi, const std::string& chunkId, std::size_t offset, std::uint32_t value) {
    // Offset 0 is the first data byte, after the four-byte id and four-byte size.
    PatchU32(avi, Find(avi, chunkId) + 8 + offset, value);
}
