// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/picture.h"

#include <QFile>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <vector>

namespace {

std::string Named(std::string_view sourceName, const std::string& text) {
    return std::string(sourceName) + ": " + text;
}

std::string SizeText(QSize size) {
    return std::to_string(size.width()) + " × " + std::to_string(size.height()) + " 像素";
}

// --- Costs known before decoding ---------------------------------------------

std::string SideAndPixelLimits() {
    return "每边最多 " + std::to_string(MaxPictureSide) + " 像素，共 6400 万像素";
}

// A picture in several scans is gathered whole before it is reduced, so its
// full size is what it costs; one in a single scan is reduced as it is read,
// and only its full size in pixels bounds the time it takes.
void RefuseOversizedPicture(QSize full, bool severalScans, PictureFit fit, std::string_view sourceName) {
    const long long pixels = static_cast<long long>(full.width()) * full.height();
    if (!severalScans) {
        if (pixels > MaxSingleScanPixels)
            throw ProgramError(Named(sourceName, "图片太大（" + SizeText(full) + "；最多 1.28 亿像素）"));
        return;
    }
    if (fit == PictureFit::OwnSize && (full.width() > MaxOwnSizeSide || full.height() > MaxOwnSizeSide))
        throw ProgramError(Named(sourceName, "图片太大（" + SizeText(full) + "；按原大小显示的图片每边最多 " +
                                                 std::to_string(MaxOwnSizeSide) + " 像素）"));
    if (full.width() > MaxPictureSide || full.height() > MaxPictureSide || pixels > MaxPicturePixels)
        throw ProgramError(Named(sourceName, "图片太大（" + SizeText(full) + "；" + SideAndPixelLimits() + "）"));
}

// What is decoded is what the program holds: for its place it must be no
// larger than a picture it would take at full size.
void RefuseOversizedDecode(QSize full, QSize decoded, PictureFit fit, std::string_view sourceName) {
    const long long pixels = static_cast<long long>(decoded.width()) * decoded.height();
    if (fit == PictureFit::OwnSize && (decoded.width() > MaxOwnSizeSide || decoded.height() > MaxOwnSizeSide))
        throw ProgramError(Named(sourceName, "图片太大（" + SizeText(full) + "；按原大小显示的图片缩小后每边最多 " +
                                                 std::to_string(MaxOwnSizeSide) + " 像素）"));
    if (decoded.width() > MaxPictureSide || decoded.height() > MaxPictureSide || pixels > MaxPicturePixels)
        throw ProgramError(Named(sourceName, "图片太大（" + SizeText(full) + "；缩小后" + SideAndPixelLimits() + "）"));
}

std::uint8_t ByteAt(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

// Counts the scans by walking the markers, without decoding anything:
// entropy-coded data is skipped byte by byte up to the next marker.
int CountScans(std::string_view bytes) {
    int scans = 0;
    std::size_t at = 2;  // past the start of the picture
    while (at + 4 <= bytes.size()) {
        const std::uint8_t marker = ByteAt(bytes, at + 1);
        if (ByteAt(bytes, at) != 0xFF || marker == 0xFF) {
            ++at;  // entropy-coded data, or a fill byte before a marker
        } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // a stuffed zero, or a marker without a length
        } else if (marker == 0xD9) {
            break;  // the end of the picture
        } else {
            if (marker == 0xDA) ++scans;
            at += 2 + (std::size_t(ByteAt(bytes, at + 2)) << 8 | ByteAt(bytes, at + 3));
        }
    }
    return scans;
}

void RefuseTooManyScans(std::string_view bytes, std::string_view sourceName) {
    const int scans = CountScans(bytes);
    if (scans > MaxPictureScans)
        throw ProgramError(Named(sourceName, "渐进式图片的扫描太多（" + std::to_string(scans) + " 次，最多 " +
                                                 std::to_string(MaxPictureScans) + " 次）"));
}

// --- libjpeg with its errors turned into ours --------------------------------

// Some other kinds of picture a teacher may have renamed to .jpg.
const char* OtherPictureKind(std::string_view bytes) {
    const struct {
        std::string_view Signature;
        const char* Kind;
    } kinds[] = {{"\x89PNG", "PNG"}, {"GIF8", "GIF"}, {"BM", "BMP"},
                 {"RIFF", "WebP"}, {"II*", "TIFF"}, {"MM\0*", "TIFF"}};
    for (const auto& kind : kinds)
        if (bytes.substr(0, kind.Signature.size()) == kind.Signature) return kind.Kind;
    return nullptr;
}

// What went wrong in words a teacher can act on, never the decoder's own.
std::string PlainDecodeError(int decoderCode, std::string_view bytes) {
    if (bytes.empty()) return "文件是空的";
    if (decoderCode == JERR_NO_SOI) {
        const char* kind = OtherPictureKind(bytes);
        return kind ? std::string("不是 JPEG 图片（其实是 ") + kind + " 图片）" : "不是 JPEG 图片";
    }
    return "图片已损坏或不完整";
}

struct JpegErrors {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// libjpeg's fatal errors come back here; libjpeg's C code cannot be unwound.
[[noreturn]] void JumpBackOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->Jump, 1);
}

// A warning (a file cut inside its data, a damaged scan) is no error: libjpeg
// fills in what is missing and the picture shows what was decoded. A fatal
// error after a warning still ends the decode. Nothing goes to the terminal.
void KeepQuiet(j_common_ptr) {}

// One decode of one JPEG stream, from its header to its pixels.
class JpegDecoder {
public:
    JpegDecoder(std::string_view bytes, std::string_view sourceName);
    ~JpegDecoder() { jpeg_destroy_decompress(&Info_); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    QSize FullSize() const { return QSize(int(Info_.image_width), int(Info_.image_height)); }
    bool HasSeveralScans() { return jpeg_has_multiple_scans(&Info_); }
    bool IsCmyk() const { return Info_.jpeg_color_space == JCS_CMYK || Info_.jpeg_color_space == JCS_YCCK; }
    void RefuseCoefficientsOverBound();
    // Sets the DCT scaling for the place; returns the size it decodes to.
    QSize ScaleFor(QSize placeSize);
    // Decodes every row into rows[y], rows of the scaled size in the given layout.
    void Decode(J_COLOR_SPACE layout, JSAMPARRAY rows);

private:
    // Runs libjpeg steps; a fatal error in them raises ProgramError with
    // libjpeg's own text. The steps must own nothing that needs destroying.
    template <typename Steps>
    void Run(const Steps& steps);
    long long CoefficientBytes() const;

    jpeg_decompress_struct Info_{};
    JpegErrors Errors_{};
    std::string SourceName_;
    std::string_view Bytes_;
};

template <typename Steps>
void JpegDecoder::Run(const Steps& steps) {
    if (setjmp(Errors_.Jump) != 0) throw ProgramError(Named(SourceName_, PlainDecodeError(Errors_.Manager.msg_code, Bytes_)));
    steps();
}

JpegDecoder::JpegDecoder(std::string_view bytes, std::string_view sourceName)
    : SourceName_(sourceName), Bytes_(bytes) {
    Info_.err = jpeg_std_error(&Errors_.Manager);
    Errors_.Manager.error_exit = JumpBackOnError;
    Errors_.Manager.output_message = KeepQuiet;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    try {
        Run([&] {
            jpeg_create_decompress(&Info_);
            jpeg_mem_src(&Info_, data, static_cast<unsigned long>(bytes.size()));
            jpeg_read_header(&Info_, TRUE);
        });
    } catch (...) {
        jpeg_destroy_decompress(&Info_);
        throw;
    }
}

// A picture in several scans is gathered whole, as coefficients, before any
// row comes out: 128 bytes for every 8 x 8 block of every component.
long long JpegDecoder::CoefficientBytes() const {
    long long bytes = 0;
    for (int c = 0; c < Info_.num_components; ++c) {
        const jpeg_component_info& component = Info_.comp_info[c];
        const auto roundUp = [](long long n, long long step) { return (n + step - 1) / step * step; };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) * long(sizeof(JBLOCK));
    }
    return bytes;
}

void JpegDecoder::RefuseCoefficientsOverBound() {
    if (!HasSeveralScans() || CoefficientBytes() <= MaxCoefficientBytes) return;
    throw ProgramError(Named(SourceName_, "渐进式图片太大，解码不了（" + SizeText(FullSize()) + "；系数最多 " +
                                              std::to_string(MaxCoefficientBytes / (1024 * 1024)) + " MiB）"));
}

// A picture at least twice the place in both directions is decoded at the
// smallest of 1/2, 1/4, 1/8 that still covers the place.
int ScaleDenominator(QSize full, QSize place) {
    if (place.width() <= 0 || place.height() <= 0) return 1;
    for (int denominator : {8, 4, 2}) {
        const int width = (full.width() + denominator - 1) / denominator;
        const int height = (full.height() + denominator - 1) / denominator;
        if (width >= place.width() && height >= place.height()) return denominator;
    }
    return 1;
}

QSize JpegDecoder::ScaleFor(QSize placeSize) {
    Info_.scale_num = 1;
    Info_.scale_denom = static_cast<unsigned>(ScaleDenominator(FullSize(), placeSize));
    Run([&] { jpeg_calc_output_dimensions(&Info_); });
    return QSize(int(Info_.output_width), int(Info_.output_height));
}

// Only the rows are read: anything after them in the stream cannot change
// the picture.
void JpegDecoder::Decode(J_COLOR_SPACE layout, JSAMPARRAY rows) {
    Info_.out_color_space = layout;
    Run([&] {
        jpeg_start_decompress(&Info_);
        while (Info_.output_scanline < Info_.output_height)
            jpeg_read_scanlines(&Info_, rows + Info_.output_scanline, Info_.output_height - Info_.output_scanline);
    });
}

// --- Pixels -------------------------------------------------------------------

QImage NewImage(QSize size, std::string_view sourceName) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw ProgramError(Named(sourceName, "内存不够，显示不了这张图片"));
    return image;
}

std::vector<JSAMPROW> RowsOf(QImage& image) {
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) rows[std::size_t(y)] = image.scanLine(y);
    return rows;
}

// Format_RGB32 is 0xffRRGGBB in native byte order.
constexpr J_COLOR_SPACE Rgb32Layout = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// CMYK pictures come from print software, which stores the inks inverted
// (Adobe's convention, also what libjpeg hands back as stored): a byte of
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

QImage DecodeCmyk(JpegDecoder& decoder, QSize size, std::string_view sourceName) {
    const std::size_t rowBytes = static_cast<std::size_t>(size.width()) * 4;
    std::vector<unsigned char> cmyk(rowBytes * size.height());
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(size.height()));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = cmyk.data() + y * rowBytes;
    decoder.Decode(JCS_CMYK, rows.data());
    return CmykToRgb(cmyk, size, sourceName);
}

// --- File names ---------------------------------------------------------------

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

std::string ReadPictureFile(std::string_view programPath) {
    FileBytes file = ReadFileUpTo(programPath, MaxPictureFileBytes);
    if (file.Result == FileBytes::Outcome::TooLarge)
        throw ProgramError(Named(programPath, "文件太大（" + std::to_string(file.Size) + " 字节，最多 " +
                                                  std::to_string(MaxPictureFileBytes) + " 字节）"));
    if (file.Result != FileBytes::Outcome::Read) throw ProgramError(CannotOpenFileMessage(programPath));
    return std::move(file.Bytes);
}

}  // namespace

QImage DecodeJpeg(std::string_view bytes, std::string_view sourceName, QSize placeSize, PictureFit fit) {
    JpegDecoder decoder(bytes, sourceName);
    RefuseOversizedPicture(decoder.FullSize(), decoder.HasSeveralScans(), fit, sourceName);
    RefuseTooManyScans(bytes, sourceName);
    decoder.RefuseCoefficientsOverBound();
    const QSize size = decoder.ScaleFor(placeSize);
    RefuseOversizedDecode(decoder.FullSize(), size, fit, sourceName);
    if (decoder.IsCmyk()) return DecodeCmyk(decoder, size, sourceName);
    QImage image = NewImage(size, sourceName);
    std::vector<JSAMPROW> rows = RowsOf(image);
    decoder.Decode(Rgb32Layout, rows.data());
    return image;
}

QImage LoadPicture(std::string_view programPath, QSize placeSize, PictureFit fit) {
    const std::string_view extension = ExtensionOf(programPath);
    if (!IsJpegExtension(extension)) throw ProgramError(UnknownExtensionMessage(programPath, extension));
    return DecodeJpeg(ReadPictureFile(programPath), programPath, placeSize, fit);
}

QImage LoadEmbeddedPicture(const char* resourcePath, QSize drawSize) {
    QFile file(QString::fromUtf8(resourcePath));
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray bytes = file.readAll();
    return DecodeJpeg(std::string_view(bytes.constData(), size_t(bytes.size())), resourcePath, drawSize);
}
