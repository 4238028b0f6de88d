// SPDX-License-Identifier: GPL-3.0-or-later
// A small writer of silent AVI clips with 8-bit run-length-compressed frames
// (BI_RLE8), the kind the answer-feedback clips are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IndexedClip {
    int Width = 0;
    int Height = 0;
    uint32_t MicroSecPerFrame = 100000;
    std::vector<uint32_t> Palette;              // 0xRRGGBB, at most 256 entries
    std::vector<std::vector<uint8_t>> Frames;   // Width*Height palette indices each, top row first
};

// One frame in BI_RLE8: rows bottom-up, encoded runs and absolute stretches,
// an end-of-line after every row and an end-of-bitmap at the end.
std::string EncodeRle8Frame(const std::vector<uint8_t>& pixels, int width, int height);

// The whole file: RIFF 'AVI ' with hdrl (avih, strl with strh and strf
// holding a BITMAPINFOHEADER plus the palette), movi with one '00dc' chunk per
// frame, and the idx1 index. Raises std::invalid_argument on a malformed clip.
std::string BuildAviFile(const IndexedClip& clip);
