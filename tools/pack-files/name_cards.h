// SPDX-License-Identifier: GPL-3.0-or-later
// Name cards: the item's name on a card face, the size of the second
// game's cards (120 x 145).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "style.h"

// A name is drawn at least this large (pixels of the card as shown), in at
// most three lines, broken between Chinese characters or at blanks, never
// inside a Latin word or number.
inline constexpr int MinNamePixels = 14;
// The refusal of a name that does not fit, with the limit in words.
inline const QString NameTooLong = "名称太长，名片上放不下：最多三行，每行约 6 个汉字或 10 个字母";

// The lines and size of the name on its card, under its pinyin when there
// is one; PixelSize below MinNamePixels: it does not fit.
TextLayout NameCardLayout(const QString& name, const QString& pinyin = {});
// Whether the pinyin fits the row over the name (at 8 px at least, in the
// Kai face); a card whose pinyin does not fit, or whose name needs the
// whole card, is drawn without it.
bool PinyinFitsNameCard(const QString& pinyin);
// The size of a name card: the second game's card.
QSize NameCardSize();
// The name card, with the pinyin in a row above the name in a Kai face.
// Raises std::runtime_error (NameTooLong) for a name that does not fit.
QImage NameCard(const QString& name, const QString& pinyin = {});
