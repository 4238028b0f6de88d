// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader: any bytes decoded at full size and for the places the
// program draws pictures in.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "formats/picture.h"

namespace {

// A ProgramError is the accepted refusal and ends the check quietly; another exception escapes and
// stops the run. What is returned must keep the limits below.
void DecodeFor(std::string_view bytes, QSize place, PictureFit fit) {
    QImage picture;
    try {
        picture = DecodeJpeg(bytes, "image\\fuzz.jpg", place, fit);
    } catch (const ProgramError&) {
        return;
    }
    FUZZ_EXPECT(!picture.isNull() && picture.format() == QImage::Format_RGB32);
    FUZZ_EXPECT(picture.width() <= MaxPictureSide && picture.height() <= MaxPictureSide);
    // An own-size picture must keep this limit as well as the general one.
    if (fit == PictureFit::OwnSize) FUZZ_EXPECT(picture.width() <= MaxOwnSizeSide && picture.height() <= MaxOwnSizeSide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // QSize() is invalid, -1 by -1, so this call names no place to fit.
    DecodeFor(bytes, QSize(), PictureFit::Stretched);
    DecodeFor(bytes, QSize(120, 145), PictureFit::OwnSize);
    DecodeFor(bytes, QSize(685, 423), PictureFit::Stretched);
    return 0;
}
