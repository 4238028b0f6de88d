// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's photo read for a card: decoded only as large as the card
// needs, stood upright as the camera says, and refused in plain words when
// it is cut short, damaged or of a format no reader here knows.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <stdexcept>

// A photo that cannot become a card; the text names the file and says why.
struct PhotoRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A photo whose header claims more than this is refused before it is decoded.
inline constexpr int MostPhotoSide = 16384;
inline constexpr qint64 MostPhotoPixels = 100'000'000;
// A photo file larger than this is refused before it is read.
inline constexpr qint64 MostPhotoFileBytes = 256LL * 1024 * 1024;

// Reads the photo at path so that its longer side is at least longestSide
// (or its full size when smaller), upright. A JPEG photo is decoded with
// libjpeg-turbo's DCT scaling and any warning of its decoder (a file cut
// short) refuses it; other formats go through Qt's readers, read scaled.
QImage ReadPhoto(const QString& path, int longestSide);
