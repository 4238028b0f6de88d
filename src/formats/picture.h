// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures, decoded by the file's extension. Only JPEG is known (".jpg",
// ".jpeg", compared without regard to case); it is decoded with libjpeg-turbo,
// baseline and progressive alike.
//
// Every picture is decoded for the place it is drawn in, so a big photo costs
// what its place costs, and its cost is bounded before any pixel is decoded.
// Refused, with a message naming the file:
// - a file larger than MaxPictureFileBytes (files only);
// - a picture stored in several scans (progressive), which libjpeg gathers
//   whole before reducing it: one drawn at its own size (a card, the
//   target) larger than MaxOwnSizeSide a side (it shows at most its place),
//   any other larger than MaxPictureSide a side or MaxPicturePixels; more
//   than MaxPictureScans scans (every scan is decoded over the whole
//   picture; encoders write about ten); coefficients taking more than
//   MaxCoefficientBytes;
// - a picture in a single scan (baseline, what cameras write) of more than
//   MaxSingleScanPixels: it is reduced as it is read, so only its time grows
//   with its size;
// - any picture whose decode for its place would still be larger than the
//   bounds above for a picture at full size.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_io.h"

inline constexpr std::uintmax_t MaxPictureFileBytes = 16 * 1024 * 1024;
inline constexpr int MaxOwnSizeSide = 4096;
inline constexpr int MaxPictureSide = 16384;
inline constexpr long long MaxPicturePixels = 64'000'000;
inline constexpr long long MaxSingleScanPixels = 128'000'000;
inline constexpr int MaxPictureScans = 100;
inline constexpr long long MaxCoefficientBytes = 96LL * 1024 * 1024;

// How a picture is drawn in its place.
enum class PictureFit {
    Stretched,  // over the whole place: pages, backgrounds, the splash
    OwnSize,    // at its own size from the place's top-left corner, the rest cut off: cards, the target
};

// Loads the picture file named the way the program names it ("image\b0.jpg")
// for a place of placeSize (none: decoded at full size). A picture at least
// twice the place in both directions is decoded at a reduced size with
// libjpeg's DCT scaling: the largest of 1/2, 1/4, 1/8 that keeps both sides
// at least the place's, so it looks as it would at full size wherever the
// place shows it.
// Errors (ProgramError): "Cannot open file <programPath>" when the file cannot
// be opened; a clear message naming the extension for an unknown one; the
// decoder's message after the file name for an empty, truncated or non-JPEG
// file; the refusals above, after the file name.
QImage LoadPicture(std::string_view programPath, QSize placeSize = QSize(),
                   PictureFit fit = PictureFit::Stretched);

// Decodes JPEG bytes already in memory. sourceName is only used in messages.
QImage DecodeJpeg(std::string_view bytes, std::string_view sourceName, QSize placeSize = QSize(),
                  PictureFit fit = PictureFit::Stretched);

// Decodes a JPEG picture built into the program (a Qt resource path such as
// ":/pictures/splash.jpg") to be stretched over drawSize; an unreadable
// resource gives an empty picture.
QImage LoadEmbeddedPicture(const char* resourcePath, QSize drawSize = QSize());
