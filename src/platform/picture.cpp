#include "platform/picture.h"

#include <QFile>

#include <turbojpeg.h>

#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace {

// Headers claiming more than this are refused before any pixel buffer exists:
// no picture of the program comes near, and a damaged or hostile file must not
// make us allocate gigabytes.
constexpr int MaxPictureSide = 16384;
constexpr long long MaxPicturePixels = 64'000'000;

struct TurboJpegCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, TurboJpegCloser>;

struct JpegHeader {
    int width = 0;  // stays 0 when the stream ends before its frame header
    int height = 0;
    int colorspace = TJCS_YCbCr;
};

// TurboJPEG's own text for the last failure, with the picture it concerns.
[[noreturn]] void ThrowDecoderError(tjhandle handle, std::string_view sourceName) {
    throw ProgramError(std::string(sourceName) + ": " + tjGetErrorStr2(handle));
}

Decompressor OpenDecompressor(std::string_view sourceName) {
    Decompressor handle(tjInitDecompress());
    if (!handle) ThrowDecoderError(nullptr, sourceName);
    return handle;
}

JpegHeader ReadHeader(tjhandle handle, std::string_view bytes, std::string_view sourceName) {
    JpegHeader header;
    int subsampling = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (tjDecompressHeader3(handle, data, bytes.size(), &header.width, &header.height, &subsampling,
                            &header.colorspace) != 0)
        ThrowDecoderError(handle, sourceName);
    if (header.width <= 0 || header.height <= 0)
        throw ProgramError(std::string(sourceName) + ": JPEG data ends before the picture size");
    return header;
}

void RefuseAbsurdSize(const JpegHeader& header, std::string_view sourceName) {
    const long long pixels = static_cast<long long>(header.width) * header.height;
    if (header.width > MaxPictureSide || header.height > MaxPictureSide || pixels > MaxPicturePixels)
        throw ProgramError(std::string(sourceName) + ": picture too large (" + std::to_string(header.width) +
                           " x " + std::to_string(header.height) + " pixels; at most " +
                           std::to_string(MaxPictureSide) + " a side and 64 megapixels)");
}

// The size libjpeg's DCT scaling gives: a picture at least twice the drawn
// size in both directions is decoded at the smallest of 1/2, 1/4, 1/8 that
// still covers the drawn size, so stretching it never enlarges.
QSize DecodeSize(QSize full, QSize drawSize) {
    if (drawSize.width() <= 0 || drawSize.height() <= 0) return full;
    if (full.width() < 2 * drawSize.width() || full.height() < 2 * drawSize.height()) return full;
    for (int denominator : {8, 4, 2}) {
        const tjscalingfactor factor{1, denominator};
        const QSize scaled(TJSCALED(full.width(), factor), TJSCALED(full.height(), factor));
        if (scaled.width() >= drawSize.width() && scaled.height() >= drawSize.height()) return scaled;
    }
    return full;
}

bool DecodedCleanly(tjhandle handle, std::string_view bytes, unsigned char* pixels, QSize size, int pitch,
                    int pixelFormat, int flags) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    return tjDecompress2(handle, data, bytes.size(), pixels, size.width(), pitch, size.height(), pixelFormat,
                         flags) == 0;
}

// A stream cut inside its data still decodes: libjpeg warns, fills in what
// is missing and the picture shows what was decoded. A fatal error is
// refused, but TurboJPEG 2.1 goes on calling it a warning once any warning
// came before it. So a stream that warns is decoded twice: libjpeg reports
// only its first warning, which the first run (stopped at it) has given us;
// any other text after the second run is a fatal error that followed.
void Decompress(tjhandle handle, std::string_view bytes, unsigned char* pixels, QSize size, int pitch,
                int pixelFormat, std::string_view sourceName) {
    if (DecodedCleanly(handle, bytes, pixels, size, pitch, pixelFormat, TJFLAG_STOPONWARNING)) return;
    if (tjGetErrorCode(handle) == TJERR_FATAL) ThrowDecoderError(handle, sourceName);
    const std::string firstWarning = tjGetErrorStr2(handle);
    if (DecodedCleanly(handle, bytes, pixels, size, pitch, pixelFormat, 0)) return;
    if (tjGetErrorCode(handle) == TJERR_FATAL || firstWarning != tjGetErrorStr2(handle))
        ThrowDecoderError(handle, sourceName);
}

QImage NewImage(QSize size, std::string_view sourceName) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw ProgramError(std::string(sourceName) + ": not enough memory for the picture");
    return image;
}

// Format_RGB32 is 0xffRRGGBB in native byte order.
constexpr int Rgb32PixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB;

// CMYK pictures come from print software, which stores the inks inverted
// (Adobe's convention, also what TurboJPEG hands back as stored): a byte of
// 255 means no ink. The naive ink-to-light conversion is enough for display.
QImage CmykToRgb(const std::vector<unsigned char>& cmyk, QSize size, std::string_view sourceName) {
    QImage image = NewImage(size, sourceName);
    for (int y = 0; y < size.height(); ++y) {
        const unsigned char* in = cmyk.data() + static_cast<std::size_t>(y) * size.width() * 4;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x, in += 4)
            out[x] = qRgb(in[0] * in[3] / 255, in[1] * in[3] / 255, in[2] * in[3] / 255);
    }
    return image;
}

QImage DecodeCmyk(tjhandle handle, std::string_view bytes, QSize size, std::string_view sourceName) {
    std::vector<unsigned char> cmyk(static_cast<std::size_t>(size.width()) * size.height() * 4);
    Decompress(handle, bytes, cmyk.data(), size, size.width() * 4, TJPF_CMYK, sourceName);
    return CmykToRgb(cmyk, size, sourceName);
}

// The extension with its dot ("image\b0.JPG" -> ".JPG"), empty when the file
// name has none.
std::string_view ExtensionOf(std::string_view path) {
    const auto dot = path.find_last_of('.');
    const auto separator = path.find_last_of("\\/");
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) return {};
    return path.substr(dot);
}

bool IsJpegExtension(std::string_view extension) {
    std::string lower(extension);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == ".jpg" || lower == ".jpeg";
}

std::string UnknownExtensionMessage(std::string_view path, std::string_view extension) {
    if (extension.empty()) return "Picture file " + std::string(path) + " has no extension";
    return "Unknown picture file extension " + std::string(extension);
}

}  // namespace

QImage DecodeJpeg(std::string_view bytes, std::string_view sourceName, QSize drawSize) {
    const Decompressor handle = OpenDecompressor(sourceName);
    const JpegHeader header = ReadHeader(handle.get(), bytes, sourceName);
    RefuseAbsurdSize(header, sourceName);
    const QSize size = DecodeSize(QSize(header.width, header.height), drawSize);
    if (header.colorspace == TJCS_CMYK || header.colorspace == TJCS_YCCK)
        return DecodeCmyk(handle.get(), bytes, size, sourceName);
    QImage image = NewImage(size, sourceName);
    Decompress(handle.get(), bytes, image.bits(), size, static_cast<int>(image.bytesPerLine()), Rgb32PixelFormat,
               sourceName);
    return image;
}

QImage LoadPicture(std::string_view programPath, QSize drawSize) {
    const std::string_view extension = ExtensionOf(programPath);
    if (!IsJpegExtension(extension)) throw ProgramError(UnknownExtensionMessage(programPath, extension));
    return DecodeJpeg(ReadWholeFile(programPath), programPath, drawSize);
}

QImage LoadEmbeddedPicture(const char* resourcePath, QSize drawSize) {
    QFile file(QString::fromUtf8(resourcePath));
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray bytes = file.readAll();
    return DecodeJpeg(std::string_view(bytes.constData(), size_t(bytes.size())), resourcePath, drawSize);
}
