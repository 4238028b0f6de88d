// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG fixtures for tests, written with TurboJPEG's compressor at quality 95.
#pragma once

#include <turbojpeg.h>

#include <QImage>
#include <string>

// Compresses raw pixels of any TurboJPEG pixel format; a failure fails the
// calling test and gives empty bytes.
std::string CompressJpeg(const unsigned char* pixels, int width, int pitch, int height, int pixelFormat,
                         int subsampling, int flags);

// Compresses a picture as RGB; flags such as TJFLAG_PROGRESSIVE pass through.
std::string EncodeJpeg(const QImage& picture, int flags = 0, int subsampling = TJSAMP_444);
