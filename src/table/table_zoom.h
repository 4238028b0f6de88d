// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom of the card table: how many widget pixels a table pixel takes.
//
// Every rule of the games is laid out and judged in table pixels (the
// table is 685 x 423 of them, game/table_layout.h); only drawing and the
// pointer meet widget pixels, and this is where the two are turned into
// each other. A rectangle is mapped by its edges, so rectangles that touch
// in table pixels touch on the screen too, and a widget pixel belongs to the
// table pixel whose mapped rectangle holds it: a point lies in a control's
// table rectangle exactly when its widget pixel lies in the control as drawn.
// Zooms are 1 or more; then a rectangle mapped to widget pixels and back is
// the one it was.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

class TableZoom {
public:
    TableZoom() = default;
    explicit TableZoom(double factor);

    double Factor() const { return Factor_; }

    // Table pixels to widget pixels.
    int ToWidget(int tableEdge) const;
    QPoint ToWidget(QPoint tablePoint) const;
    QRect ToWidget(const QRect& tableRect) const;
    QSize ToWidget(QSize tableSize) const;

    // Widget pixels to table pixels: the table pixel a pointer position lies
    // on, and the table rectangle of a control as it is drawn.
    QPoint ToTable(QPointF widgetPosition) const;
    QRect ToTable(const QRect& widgetRect) const;

    bool operator==(const TableZoom& other) const { return Factor_ == other.Factor_; }

private:
    int EdgeToTable(int widgetEdge) const;
    int PixelToTable(int widgetPixel) const;

    double Factor_ = 1.0;
};
