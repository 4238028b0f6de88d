// SPDX-License-Identifier: GPL-3.0-or-later
// Our AVI reader for the feedback clips: silent clips whose video stream is
// stored uncompressed (8 bits a pixel with a palette, 16-bit RGB555, 24 and
// 32 bits a pixel, bottom-up or top-down) or run-length encoded (RLE8, RLE4).
//
// The file is never trusted. Opening checks every chunk size against the
// bytes that hold it, the headers against each other, and walks every frame's
// data (RLE codes included) so that no later decode can read or write out of
// bounds. Lists are followed only as deep as AVI files nest them. A file
// over 32 MiB, a clip larger than 4096 x 4096 pixels, with more than 10,000
// frames or with none, with more than 2^27 pixels over all its frames, or
// whose frame area is out of proportion to its file (more than 256 pixels a
// byte) is refused. Every refusal is ProgramError("Cannot open AVI").
//
// Clips written by tools that cannot seek back (FFmpeg to a pipe) are read
// too: an unsized RIFF or movie list runs to the end of the file, and a main
// header counting 0 frames, with or without an index, has its frames counted
// by walking the movie list. Palette changes in the movie list hold for the
// frames after them.
#pragma once

#include <QImage>
#include <QSize>

#include "platform/file_io.h"  // ProgramError
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every refusal: its message is the one the program shows; Reason() says in
// plain words (Chinese, for the pack check) why, where that is more than
// "not a clip this reader can read", else it is empty.
class AviRefusal : public ProgramError {
public:
    explicit AviRefusal(std::string reason) : ProgramError("Cannot open AVI"), Reason_(std::move(reason)) {}
    const std::string& Reason() const { return Reason_; }

private:
    std::string Reason_;
};

class AviClip {
public:
    static constexpr int MaxSide = 4096;
    static constexpr int MaxFrames = 10000;
    // Opening reads the whole file and decodes every frame once: these bound
    // what that may cost. A clip of 64 x 64 pixels may have all its 10,000
    // frames, one of 4096 x 4096 only eight.
    static constexpr std::uintmax_t MaxFileBytes = 32 * 1024 * 1024;
    static constexpr std::uint64_t MaxTotalPixels = std::uint64_t(1) << 27;
    // An RLE8 run of two bytes paints at most 255 pixels, so a frame coded
    // in full holds at least one byte for every 128 pixels; twice that leaves
    // room for a first frame that leaves part of itself to the background.
    // The bound keeps what a clip's decoded frame costs in proportion to
    // what its file holds: a 1 KiB file cannot claim 4096 x 4096 pixels.
    static constexpr std::uint64_t MaxPixelsPerFileByte = 256;

    // Reads the whole file at hostPath (a path in the host's form).
    static std::unique_ptr<AviClip> Open(const std::string& hostPath);
    // Reads a clip from the bytes of an AVI file.
    static std::unique_ptr<AviClip> FromBytes(std::string bytes);

    ~AviClip();
    AviClip(const AviClip&) = delete;
    AviClip& operator=(const AviClip&) = delete;

    // From the main AVI header.
    int FrameCount() const { return static_cast<int>(Frames_.size()); }
    QSize FrameSize() const { return QSize(Width_, Height_); }
    // The time each frame is shown, never 0.
    std::int64_t MicrosecondsPerFrame() const { return MicrosecondsPerFrame_; }

    // Decodes frame `index` (0-based, taken modulo the frame count) into an
    // opaque RGB32 image of FrameSize(). RLE frames only paint what changed
    // since the frame before, so they are decoded forward from the last frame
    // decoded or from the first frame.
    QImage Frame(int index);

private:
    enum class Coding { Rgb, Rle8, Rle4 };

    AviClip() = default;
    void DecodeRleUpTo(int index);
    // Brings Palette_ to the colours in force at frame `index`.
    void UsePaletteOf(int index);

    std::string Bytes_;                     // the file; frames are views into it
    std::vector<std::string_view> Frames_;  // one data chunk per frame
    int Width_ = 0;
    int Height_ = 0;
    bool TopDown_ = false;
    int BitCount_ = 0;
    Coding Coding_ = Coding::Rgb;
    std::vector<std::uint32_t> HeaderPalette_;  // 256 opaque colours, unused ones black
    // Palette changes in the movie list, in file order, and for each frame how
    // many of them come before it. Palette_ holds the header's colours with
    // the first ChangesApplied_ changes applied.
    std::vector<std::string_view> PaletteChanges_;
    std::vector<std::size_t> ChangesBefore_;
    std::vector<std::uint32_t> Palette_;
    std::size_t ChangesApplied_ = 0;
    std::int64_t MicrosecondsPerFrame_ = 0;

    // RLE state: the palette indices of the frame last decoded, top row first.
    std::vector<std::uint8_t> Indices_;
    int IndicesFrame_ = -1;

    friend struct AviParser;
};
