// Name cards: the item's name on a card face, 120 x 145.
#pragma once

#include <QImage>
#include <QString>

#include "style.h"

// A name is drawn at least this large (pixels of the card as shown), in at
// most three lines, broken between Chinese characters or at blanks, never
// inside a Latin word or number.
inline constexpr int MinNamePixels = 14;
// The refusal of a name that does not fit, with the limit in words.
inline const QString NameTooLong = "名称太长，名片上放不下：最多三行，每行约 6 个汉字或 10 个字母";

// The lines and size of the name on its card; PixelSize below
// MinNamePixels: it does not fit.
TextLayout NameCardLayout(const QString& name);
// Raises std::runtime_error (NameTooLong) for a name that does not fit.
QImage NameCard(const QString& name);
