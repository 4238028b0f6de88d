// SPDX-License-Identifier: GPL-3.0-or-later
// Builds small AVI files in memory for the clip tests: one video stream, the
// frames' bytes given as they are to be stored, headers that can be made to
// lie about the clip.
#pragma once

#include <QRgb>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct AviTestClip {
    int Width = 2;
    int Height = 2;  // negative for a top-down bitmap
    int BitCount = 24;
    std::uint32_t Compression = 0;  // 0 uncompressed, 1 RLE8, 2 RLE4
    std::vector<QRgb> Palette;      // the colour table after the bitmap header
    std::uint32_t ColoursUsed = 0;  // the header's count; 0 means "all 2^bits"
    std::uint32_t MicrosecondsPerFrame = 100000;
    std::vector<std::string> Frames;  // each frame's stored bytes
    std::string FrameChunkId = "00dc";
    // Palette change chunks' data, each put just before the frame of that index.
    std::map<std::size_t, std::string> PaletteChangeBefore;
    int RecListDepth = 0;          // frames inside this many nested 'rec ' lists of the movie list
    bool WithIndex = false;        // an 'idx1' chunk after the movie list
    std::optional<std::size_t> IndexedFrames;  // the index lists only this many frames
    bool AudioStreamFirst = false; // an audio stream ahead of the video stream
    // What the main header claims, when it should differ from the above.
    std::optional<std::uint32_t> TotalFrames;
    std::optional<std::uint32_t> HeaderWidth;
    std::optional<std::uint32_t> HeaderHeight;
    // What the video stream's header claims as its length in frames.
    std::optional<std::uint32_t> StreamLength;
};

std::string BuildAvi(const AviTestClip& clip);

// Bytes from a list of values 0..255.
std::string Bytes(std::initializer_list<int> values);

// Uncompressed frame data: each row padded with zeros to a 4-byte boundary,
// in the order given (the first row is the bottom one of a bottom-up frame).
std::string PaddedRows(std::initializer_list<std::string> rows);

// Overwrites the size field of the first chunk with this id, or of the first
// list of this type.
void SetChunkSize(std::string& avi, const std::string& chunkId, std::uint32_t size);
void SetListSize(std::string& avi, const std::string& listType, std::uint32_t size);

// Overwrites four bytes at `offset` past the start of the first chunk with
// this id's data.
void SetChunkField(std::string& avi, const std::string& chunkId, std::size_t offset, std::uint32_t value);
