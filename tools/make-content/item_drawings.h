// SPDX-License-Identifier: GPL-3.0-or-later
// Flat drawings of computer parts, one per catalogue item, all in the same
// style: drawn in a 120 x 120 box, shaded shapes over a soft shadow.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

// The names of the items that have a drawing, in catalogue order.
QStringList ItemNames();

// Draws the named item scaled into the rectangle (square is best). Raises
// std::invalid_argument for a name without a drawing.
void DrawItemAt(QPainter& p, const QString& name, const QRectF& box);

// The 120 x 120 card picture: paper ground, the item, no text.
QImage ItemPicture(const QString& name);
