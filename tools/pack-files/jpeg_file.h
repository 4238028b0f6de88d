// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG output through libjpeg-turbo's TurboJPEG interface.
#pragma once

#include <QImage>
#include <string>

enum class JpegKind { Baseline, Progressive };

// Encodes the picture as JFIF, 4:2:0, at the given quality. Raises
// std::runtime_error with TurboJPEG's message when encoding fails.
std::string EncodeJpeg(const QImage& picture, JpegKind kind, int quality = 90);
