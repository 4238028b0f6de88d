// Pictures, decoded by the file's extension. Only JPEG is known (".jpg",
// ".jpeg", compared without regard to case); it is decoded with libjpeg-turbo,
// baseline and progressive alike.
#pragma once

#include <QImage>
#include <QSize>
#include <string>
#include <string_view>

#include "platform/file_io.h"

// Loads the picture file named the way the program names it ("image\b0.jpg").
// drawSize, when given, is the size the picture will be drawn at: a picture at
// least twice as large in both directions is decoded at a reduced size with
// libjpeg's DCT scaling (never smaller than drawSize).
// Errors (ProgramError): "Cannot open file <programPath>" when the file cannot
// be opened; a clear message naming the extension for an unknown one; the
// decoder's message for an empty, truncated or non-JPEG file; a refusal for a
// header claiming more than 16384 pixels a side or 64 megapixels, before
// anything is allocated.
QImage LoadPicture(std::string_view programPath, QSize drawSize = QSize());

// Decodes JPEG bytes already in memory (the embedded pictures). sourceName
// is only used in messages.
QImage DecodeJpeg(std::string_view bytes, std::string_view sourceName, QSize drawSize = QSize());

// Decodes a JPEG picture built into the program (a Qt resource path such as
// ":/pictures/splash.jpg"); an unreadable resource gives an empty picture.
QImage LoadEmbeddedPicture(const char* resourcePath, QSize drawSize = QSize());
