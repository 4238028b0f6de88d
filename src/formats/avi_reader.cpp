// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/avi_reader.h"

#include <algorithm>
#include <optional>

#include "platform/file_io.h"

namespace {

[[noreturn]] void Refuse() { throw AviRefusal(""); }

constexpr std::uint32_t FourCc(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;

// The size a writer that cannot seek back (FFmpeg writing to a pipe) leaves
// in the RIFF header and the movie list: they run to the end of the file.
constexpr std::uint32_t UnsizedChunk = 0xffffffff;

// Little-endian fields, each read only after checking that it lies inside.
std::uint32_t U32(std::string_view bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) Refuse();
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + offset);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t U16(std::string_view bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 2) Refuse();
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + offset);
    return std::uint16_t(p[0] | p[1] << 8);
}

std::int32_t I32(std::string_view bytes, std::size_t offset) {
    return static_cast<std::int32_t>(U32(bytes, offset));
}

struct Chunk {
    std::uint32_t Id = 0;
    std::string_view Data;

    bool IsList(std::uint32_t type) const {
        return Id == FourCc("LIST") && Data.size() >= 4 && U32(Data, 0) == type;
    }
    std::string_view ListBody() const { return Data.substr(4); }
};

// Walks the chunks laid one after another in a body, one at a time, so a
// list of millions of tiny chunks costs no memory. Every chunk must fit in
// what is left of the body; a pad byte after an odd-sized chunk may be
// missing at the very end. Leftover bytes too few for a chunk header mean a
// cut file. At the top of the file a list may be unsized: it takes the rest.
class ChunkWalker {
public:
    enum class Sizes { Exact, UnsizedListTakesTheRest };
    explicit ChunkWalker(std::string_view body, Sizes sizes = Sizes::Exact) : Body_(body), Sizes_(sizes) {}

    bool Next(Chunk& chunk) {
        if (Pos_ >= Body_.size()) return false;
        if (Body_.size() - Pos_ < 8) Refuse();
        const std::uint32_t id = U32(Body_, Pos_);
        std::size_t size = U32(Body_, Pos_ + 4);
        if (size == UnsizedChunk && id == FourCc("LIST") && Sizes_ == Sizes::UnsizedListTakesTheRest)
            size = Body_.size() - Pos_ - 8;
        if (size > Body_.size() - Pos_ - 8) Refuse();
        chunk = {id, Body_.substr(Pos_ + 8, size)};
        Pos_ = std::min(Body_.size(), Pos_ + 8 + size + (size & 1));
        return true;
    }

private:
    std::string_view Body_;
    Sizes Sizes_;
    std::size_t Pos_ = 0;
};

// Checks every chunk of the body, whatever it finds.
void CheckChunks(std::string_view body, ChunkWalker::Sizes sizes = ChunkWalker::Sizes::Exact) {
    ChunkWalker walker(body, sizes);
    for (Chunk c; walker.Next(c);) {}
}

std::optional<Chunk> FindChunk(std::string_view body, std::uint32_t id) {
    ChunkWalker walker(body);
    for (Chunk c; walker.Next(c);)
        if (c.Id == id) return c;
    return std::nullopt;
}

std::optional<Chunk> FindList(std::string_view body, std::uint32_t type,
                              ChunkWalker::Sizes sizes = ChunkWalker::Sizes::Exact) {
    ChunkWalker walker(body, sizes);
    for (Chunk c; walker.Next(c);)
        if (c.IsList(type)) return c;
    return std::nullopt;
}

std::size_t RowStride(int width, int bitCount) {
    return (std::size_t(width) * bitCount + 31) / 32 * 4;
}

// --- Uncompressed rows into opaque RGB32 ------------------------------------

using RowDecoder = void (*)(const std::uint8_t* src, QRgb* dst, int width,
                            const std::vector<std::uint32_t>& palette);

void DecodeRow8(const std::uint8_t* src, QRgb* dst, int width, const std::vector<std::uint32_t>& palette) {
    for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
}

void DecodeRow16(const std::uint8_t* src, QRgb* dst, int width, const std::vector<std::uint32_t>&) {
    auto expand = [](int five) { return (five << 3) | (five >> 2); };
    for (int x = 0; x < width; ++x) {
        const int v = src[2 * x] | src[2 * x + 1] << 8;  // x RRRRR GGGGG BBBBB
        dst[x] = qRgb(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
    }
}

void DecodeRow24(const std::uint8_t* src, QRgb* dst, int width, const std::vector<std::uint32_t>&) {
    for (int x = 0; x < width; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
}

void DecodeRow32(const std::uint8_t* src, QRgb* dst, int width, const std::vector<std::uint32_t>&) {
    for (int x = 0; x < width; ++x) dst[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
}

RowDecoder RowDecoderFor(int bitCount) {
    switch (bitCount) {
    case 8: return DecodeRow8;
    case 16: return DecodeRow16;
    case 24: return DecodeRow24;
    case 32: return DecodeRow32;
    default: Refuse();
    }
}

// --- Run-length encoded frames ------------------------------------------------

// Paints one RLE8 or RLE4 frame over the palette indices of the frame before
// (top row first). The codes count rows from the bottom. Pixels the codes skip
// keep what they had. A row may be coded up to its stored width, padded to
// whole 32-bit words as an uncompressed row is (encoders such as
// ImageMagick's code the padding too); pixels past the frame's width are
// dropped. Any code that would reach past that, or data cut inside a code,
// refuses the clip.
class RleFrameDecoder {
public:
    RleFrameDecoder(std::string_view data, int width, int height, bool fourBit, std::uint8_t* pixels)
        : Data_(data), Width_(width),
          PaddedWidth_(int(RowStride(width, fourBit ? 4 : 8) * (fourBit ? 2 : 1))),
          Height_(height), FourBit_(fourBit), Pixels_(pixels) {}

    void Run() {
        while (Pos_ < Data_.size()) {
            const int count = Next();
            const std::uint8_t value = Next();
            if (count > 0)
                Encoded(count, value);
            else if (!Escape(value))
                return;
        }
    }

private:
    std::uint8_t Next() {
        if (Pos_ >= Data_.size()) Refuse();
        return std::uint8_t(Data_[Pos_++]);
    }

    void Put(std::uint8_t index) {
        if (X_ >= PaddedWidth_ || Y_ >= Height_) Refuse();
        if (X_ < Width_) Pixels_[std::size_t(Height_ - 1 - Y_) * Width_ + X_] = index;
        ++X_;
    }

    // A run of one index (RLE8) or of two alternating indices (RLE4).
    void Encoded(int count, std::uint8_t value) {
        for (int i = 0; i < count; ++i)
            Put(FourBit_ ? ((i & 1) ? value & 15 : value >> 4) : value);
    }

    // Literal pixels, their bytes padded to a 16-bit boundary.
    void Absolute(int count) {
        const int byteCount = FourBit_ ? (count + 1) / 2 : count;
        for (int i = 0; i < count; ++i) {
            if (!FourBit_) {
                Put(Next());
            } else if (i & 1) {
                Put(std::uint8_t(Data_[Pos_ - 1]) & 15);
            } else {
                Put(Next() >> 4);
            }
        }
        if ((byteCount & 1) && Pos_ < Data_.size()) ++Pos_;
    }

    // Returns false at the end of the bitmap.
    bool Escape(std::uint8_t code) {
        switch (code) {
        case 0: X_ = 0; ++Y_; return true;  // end of line
        case 1: return false;              // end of bitmap
        case 2: {                          // delta: skip right and up
            const int dx = Next();
            const int dy = Next();
            X_ += dx;
            Y_ += dy;
            if (X_ > PaddedWidth_ || Y_ > Height_) Refuse();
            return true;
        }
        default: Absolute(code); return true;
        }
    }

    std::string_view Data_;
    int Width_;
    int PaddedWidth_;
    int Height_;
    bool FourBit_;
    std::uint8_t* Pixels_;
    std::size_t Pos_ = 0;
    int X_ = 0;
    int Y_ = 0;  // 0 is the bottom row
};

}  // namespace

// --- Reading the file's structure ---------------------------------------------

struct AviParser {
    AviClip& Clip;
    std::uint32_t TotalFrames = 0;  // 0 when the header leaves the count to the movie list
    int VideoStream = -1;
    std::uint32_t StreamScale = 0;
    std::uint32_t StreamRate = 0;

    void Parse(std::string_view file) {
        if (U32(file, 0) != FourCc("RIFF") || U32(file, 8) != FourCc("AVI ")) Refuse();
        std::size_t riffSize = U32(file, 4);
        if (riffSize == UnsizedChunk) riffSize = file.size() - 8;
        if (riffSize < 4 || riffSize > file.size() - 8) Refuse();
        const std::string_view top = file.substr(12, riffSize - 4);
        const auto sizes = ChunkWalker::Sizes::UnsizedListTakesTheRest;
        CheckChunks(top, sizes);
        const std::optional<Chunk> hdrl = FindList(top, FourCc("hdrl"), sizes);
        const std::optional<Chunk> movi = FindList(top, FourCc("movi"), sizes);
        if (!hdrl || !movi) Refuse();
        ReadHeaders(hdrl->ListBody(), file.size());
        ReadFrames(movi->ListBody());
        CheckFrames();
    }

    void ReadHeaders(std::string_view hdrl, std::size_t fileBytes) {
        CheckChunks(hdrl);
        const std::optional<Chunk> avih = FindChunk(hdrl, FourCc("avih"));
        if (!avih) Refuse();
        ReadMainHeader(avih->Data, fileBytes);
        int streamIndex = 0;
        ChunkWalker walker(hdrl);
        for (Chunk c; walker.Next(c);) {
            if (!c.IsList(FourCc("strl"))) continue;
            if (ReadStream(c.ListBody())) {
                VideoStream = streamIndex;
                break;
            }
            ++streamIndex;
        }
        if (VideoStream < 0 || VideoStream > 99) Refuse();
        ChooseFrameTime(U32(avih->Data, 0));
    }

    // A frame count of 0 is what a writer that could not seek back leaves:
    // the frames are then counted in the movie list.
    void ReadMainHeader(std::string_view avih, std::size_t fileBytes) {
        TotalFrames = U32(avih, 16);
        const std::uint32_t width = U32(avih, 32);
        const std::uint32_t height = U32(avih, 36);
        if (TotalFrames > AviClip::MaxFrames) Refuse();
        if (width == 0 || height == 0 || width > AviClip::MaxSide || height > AviClip::MaxSide) Refuse();
        // A clip keeps its frame decoded, so its cost follows its area: an
        // area out of proportion to the bytes that are to paint it is a lie.
        if (std::uint64_t(width) * height > AviClip::MaxPixelsPerFileByte * std::uint64_t(fileBytes))
            throw AviRefusal("画面有 " + std::to_string(width) + " × " + std::to_string(height) + " 像素，文件却只有 " +
                             std::to_string(fileBytes) + " 字节：这么小的文件画不满这么大的画面，多半是坏文件或恶意文件");
        Clip.Width_ = int(width);
        Clip.Height_ = int(height);
    }

    // True when the stream is the video stream (the first one of type 'vids').
    bool ReadStream(std::string_view strl) {
        CheckChunks(strl);
        const std::optional<Chunk> strh = FindChunk(strl, FourCc("strh"));
        if (!strh || U32(strh->Data, 0) != FourCc("vids")) return false;
        const std::optional<Chunk> strf = FindChunk(strl, FourCc("strf"));
        if (!strf) Refuse();
        StreamScale = U32(strh->Data, 20);
        StreamRate = U32(strh->Data, 24);
        ReadBitmapFormat(strf->Data);
        return true;
    }

    void ReadBitmapFormat(std::string_view strf) {
        const std::uint32_t headerSize = U32(strf, 0);
        const std::int32_t width = I32(strf, 4);
        const std::int32_t height = I32(strf, 8);
        const int bitCount = U16(strf, 14);
        const std::uint32_t compression = U32(strf, 16);
        if (headerSize < 40 || headerSize > strf.size()) Refuse();
        if (width != Clip.Width_ || (height != Clip.Height_ && height != -Clip.Height_)) Refuse();
        Clip.TopDown_ = height < 0;
        Clip.BitCount_ = bitCount;
        ChooseCoding(compression, bitCount);
        if (bitCount <= 8) ReadPalette(strf, headerSize, U32(strf, 32), bitCount);
    }

    void ChooseCoding(std::uint32_t compression, int bitCount) {
        const bool rgbDepth = bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
        if (compression == BiRgb && rgbDepth)
            Clip.Coding_ = AviClip::Coding::Rgb;
        else if (compression == BiRle8 && bitCount == 8)
            Clip.Coding_ = AviClip::Coding::Rle8;
        else if (compression == BiRle4 && bitCount == 4)
            Clip.Coding_ = AviClip::Coding::Rle4;
        else
            Refuse();
        // Run-length encoded bitmaps are always stored bottom-up.
        if (Clip.Coding_ != AviClip::Coding::Rgb && Clip.TopDown_) Refuse();
    }

    // The colour table follows the header; indices past its end draw black.
    void ReadPalette(std::string_view strf, std::uint32_t offset, std::uint32_t used, int bitCount) {
        const std::uint32_t maxColours = 1u << bitCount;
        const std::uint32_t colours = used == 0 ? maxColours : used;
        if (colours > maxColours || (strf.size() - offset) / 4 < colours) Refuse();
        Clip.HeaderPalette_.assign(256, qRgb(0, 0, 0));
        for (std::uint32_t i = 0; i < colours; ++i) {
            const std::uint32_t bgrx = U32(strf, offset + 4 * i);
            Clip.HeaderPalette_[i] = qRgb((bgrx >> 16) & 255, (bgrx >> 8) & 255, bgrx & 255);
        }
        Clip.Palette_ = Clip.HeaderPalette_;
    }

    // The main header's frame time; a header leaving it 0 falls back on the
    // video stream's rate.
    void ChooseFrameTime(std::uint32_t microseconds) {
        std::int64_t us = microseconds;
        if (us == 0 && StreamRate != 0) us = std::int64_t(StreamScale) * 1000000 / StreamRate;
        if (us <= 0) Refuse();
        Clip.MicrosecondsPerFrame_ = us;
    }

    // The video stream's chunk of this two-letter kind ("dc", "db", "pc").
    bool IsStreamChunk(std::uint32_t id, const char (&kind)[3]) const {
        const char code[5] = {char('0' + VideoStream / 10), char('0' + VideoStream % 10), kind[0], kind[1], 0};
        return id == FourCc(code);
    }

    bool IsFrameChunk(std::uint32_t id) const { return IsStreamChunk(id, "db") || IsStreamChunk(id, "dc"); }

    // The movie list holds the frame chunks either directly or inside 'rec '
    // lists, which hold chunks only: no writer nests deeper, so anything
    // deeper is refused.
    void ReadFrames(std::string_view movi) {
        ChunkWalker walker(movi);
        for (Chunk c; walker.Next(c);) {
            if (!c.IsList(FourCc("rec "))) {
                TakeFrame(c);
                continue;
            }
            ChunkWalker inner(c.ListBody());
            for (Chunk d; inner.Next(d);) {
                if (d.Id == FourCc("LIST")) Refuse();
                TakeFrame(d);
            }
        }
    }

    // Chunks past the frames the main header counts are left alone. Without
    // a count, every frame chunk counts, up to the bound on frames.
    void TakeFrame(const Chunk& c) {
        if (IsStreamChunk(c.Id, "pc")) return TakePaletteChange(c.Data);
        if (!IsFrameChunk(c.Id)) return;
        if (TotalFrames == 0 && Clip.Frames_.size() == AviClip::MaxFrames) Refuse();
        if (TotalFrames != 0 && Clip.Frames_.size() == TotalFrames) return;
        Clip.Frames_.push_back(c.Data);
        Clip.ChangesBefore_.push_back(Clip.PaletteChanges_.size());
    }

    // A palette change (what FFmpeg writes to a pipe, where it cannot fill
    // in the header's colour table): first entry, entry count (0 for 256),
    // two flag bytes, then red, green, blue and a flag byte per entry. It
    // holds for the frames after it. No more changes are kept than frames.
    void TakePaletteChange(std::string_view change) {
        if (Clip.Palette_.empty()) return;  // a clip without a palette has nothing to change
        if (change.size() < 4) Refuse();
        const std::size_t first = std::uint8_t(change[0]);
        const std::size_t count = std::uint8_t(change[1]) == 0 ? 256 : std::uint8_t(change[1]);
        if (first + count > 256 || (change.size() - 4) / 4 < count) Refuse();
        if (Clip.PaletteChanges_.size() == AviClip::MaxFrames) Refuse();
        Clip.PaletteChanges_.push_back(change);
    }

    // Every frame must be readable before the clip is taken: uncompressed
    // frames hold all their rows (an empty one repeats the frame before),
    // RLE frames are decoded once through. An RLE frame paints up to its
    // whole area whatever its few bytes, so the pixels over all frames are
    // bounded.
    void CheckFrames() {
        if (Clip.Frames_.empty() || (TotalFrames != 0 && Clip.Frames_.size() != TotalFrames)) Refuse();
        if (std::uint64_t(Clip.Width_) * Clip.Height_ * Clip.Frames_.size() > AviClip::MaxTotalPixels) Refuse();
        if (Clip.Coding_ != AviClip::Coding::Rgb) {
            Clip.DecodeRleUpTo(Clip.FrameCount() - 1);
            return;
        }
        const std::size_t frameBytes = RowStride(Clip.Width_, Clip.BitCount_) * Clip.Height_;
        for (std::size_t i = 0; i < Clip.Frames_.size(); ++i) {
            if (Clip.Frames_[i].empty() && i > 0) Clip.Frames_[i] = Clip.Frames_[i - 1];
            if (Clip.Frames_[i].size() < frameBytes) Refuse();
        }
    }
};

std::unique_ptr<AviClip> AviClip::Open(const std::string& hostPath) {
    FileBytes file = ReadFileUpTo(hostPath, MaxFileBytes);
    if (file.Result != FileBytes::Outcome::Read) Refuse();
    return FromBytes(std::move(file.Bytes));
}

std::unique_ptr<AviClip> AviClip::FromBytes(std::string bytes) {
    std::unique_ptr<AviClip> clip(new AviClip);
    clip->Bytes_ = std::move(bytes);
    AviParser{*clip}.Parse(clip->Bytes_);
    return clip;
}

AviClip::~AviClip() = default;

QImage AviClip::Frame(int index) {
    const int count = FrameCount();
    index = ((index % count) + count) % count;
    if (!Palette_.empty()) UsePaletteOf(index);
    QImage image(Width_, Height_, QImage::Format_RGB32);
    if (Coding_ == Coding::Rgb) {
        const RowDecoder decodeRow = RowDecoderFor(BitCount_);
        const std::size_t stride = RowStride(Width_, BitCount_);
        const auto* data = reinterpret_cast<const std::uint8_t*>(Frames_[index].data());
        for (int row = 0; row < Height_; ++row) {
            const int y = TopDown_ ? row : Height_ - 1 - row;
            decodeRow(data + stride * row, reinterpret_cast<QRgb*>(image.scanLine(y)), Width_, Palette_);
        }
        return image;
    }
    DecodeRleUpTo(index);
    for (int y = 0; y < Height_; ++y)
        DecodeRow8(Indices_.data() + std::size_t(y) * Width_, reinterpret_cast<QRgb*>(image.scanLine(y)),
                   Width_, Palette_);
    return image;
}

void AviClip::UsePaletteOf(int index) {
    const std::size_t wanted = ChangesBefore_[index];
    if (ChangesApplied_ > wanted) {
        Palette_ = HeaderPalette_;
        ChangesApplied_ = 0;
    }
    for (; ChangesApplied_ < wanted; ++ChangesApplied_) {
        const std::string_view change = PaletteChanges_[ChangesApplied_];
        const auto* entries = reinterpret_cast<const std::uint8_t*>(change.data()) + 4;
        const int first = std::uint8_t(change[0]);
        const int count = std::uint8_t(change[1]) == 0 ? 256 : std::uint8_t(change[1]);
        for (int i = 0; i < count; ++i)
            Palette_[first + i] = qRgb(entries[4 * i], entries[4 * i + 1], entries[4 * i + 2]);
    }
}

void AviClip::DecodeRleUpTo(int index) {
    if (IndicesFrame_ == index) return;
    int next = IndicesFrame_ + 1;
    if (IndicesFrame_ < 0 || IndicesFrame_ > index) {
        // A loop back starts again from the first frame, painted over index 0.
        Indices_.assign(std::size_t(Width_) * Height_, 0);
        next = 0;
    }
    for (; next <= index; ++next) {
        IndicesFrame_ = -1;  // a refused frame leaves nothing to build on
        RleFrameDecoder(Frames_[next], Width_, Height_, Coding_ == Coding::Rle4, Indices_.data()).Run();
        IndicesFrame_ = next;
    }
}
