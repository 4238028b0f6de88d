// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/jpeg_fixture.h"

#include <gtest/gtest.h>

// Compresses pixels in memory and returns the JPEG as a string of bytes, with pictures first
// converted to the RGB layout the compressor is told to expect.
std::string CompressJpeg(const unsigned char* pixels, int width, int pitch, int height, int pixelFormat,
                         int subsampling, int flags) {
    tjhandle handle = tjInitCompress();
    // Null makes tjCompress2 allocate the buffer itself, hence tjFree after the bytes are copied.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(handle, pixels, width, pitch, height, pixelFormat, &jpeg, &size, subsampling, 95,
                                   flags);
    std::string bytes = result == 0 ? std::string(reinterpret_cast<char*>(jpeg), size) : std::string();
    tjFree(jpeg);
    tjDestroy(handle);
    EXPECT_EQ(result, 0) << "the test could not write its JPEG fixture";
    return bytes;
}

std::string EncodeJpeg(const QImage& picture, int flags, int subsampling) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // QImage pads rows to 4 bytes: 5 pixels take 15 bytes but the pitch is 16.
    return CompressJpeg(rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()), rgb.height(), TJPF_RGB,
                        subsampling, flags);
}
