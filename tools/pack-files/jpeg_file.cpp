// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_file.h"

#include <turbojpeg.h>

#include <memory>
#include <stdexcept>

// Converts the picture to packed RGB, has TurboJPEG allocate and fill a buffer, and returns a copy
// of it.
std::string EncodeJpeg(const QImage& picture, JpegKind kind, int quality) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    if (!handle) throw std::runtime_error("cannot start the JPEG encoder");
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int flags = TJFLAG_ACCURATEDCT | (kind == JpegKind::Progressive ? TJFLAG_PROGRESSIVE : 0);
    // QImage pads rows to four bytes, so the pitch is passed: a 5-pixel row holds 15 bytes but
    // takes 16.
    if (tjCompress2(handle.get(), rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(),
                    TJPF_RGB, &jpeg, &size, TJSAMP_420, quality, flags) != 0) {
        // Copied first, while the handle that holds the text is alive.
        std::string message = tjGetErrorStr2(handle.get());
        tjFree(jpeg);
        throw std::runtime_error("JPEG encoding failed: " + message);
    }
    std::string out(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return out;
}
