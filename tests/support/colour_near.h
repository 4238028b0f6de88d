// SPDX-License-Identifier: GPL-3.0-or-later
// Colours compared the way a decoded JPEG must be: each channel within the
// encoder's rounding of what was drawn.
#pragma once

#include <QColor>
#include <cstdlib>

inline constexpr int JpegRounding = 24;

inline bool Near(QColor actual, QColor expected, int tolerance = JpegRounding) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}
