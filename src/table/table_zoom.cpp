// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/table_zoom.h"

#include <cmath>

TableZoom::TableZoom(double factor) : Factor_(factor >= 1.0 ? factor : 1.0) {}

// Rounded half up, the same way for negative edges (a card dragged off the
// table's left) as for positive ones.
int TableZoom::ToWidget(int tableEdge) const { return int(std::floor(tableEdge * Factor_ + 0.5)); }

QPoint TableZoom::ToWidget(QPoint tablePoint) const { return {ToWidget(tablePoint.x()), ToWidget(tablePoint.y())}; }

QRect TableZoom::ToWidget(const QRect& tableRect) const {
    const int left = ToWidget(tableRect.x()), top = ToWidget(tableRect.y());
    return QRect(left, top, ToWidget(tableRect.x() + tableRect.width()) - left,
                 ToWidget(tableRect.y() + tableRect.height()) - top);
}

QSize TableZoom::ToWidget(QSize tableSize) const { return ToWidget(QRect(QPoint(0, 0), tableSize)).size(); }

// The edge that ToWidget maps onto `widgetEdge`: with a zoom of 1 or more,
// widget edges of neighbouring table edges are at least one pixel apart.
int TableZoom::EdgeToTable(int widgetEdge) const { return int(std::floor(widgetEdge / Factor_ + 0.5)); }

// The table pixel t whose widget pixels, from ToWidget(t) up to but not
// including ToWidget(t + 1), hold `widgetPixel`: the largest t with
// floor(t * f + 0.5) <= p, that is t * f < p + 0.5.
int TableZoom::PixelToTable(int widgetPixel) const {
    return int(std::ceil((widgetPixel + 0.5) / Factor_)) - 1;
}

QPoint TableZoom::ToTable(QPointF widgetPosition) const {
    return {PixelToTable(int(std::floor(widgetPosition.x()))), PixelToTable(int(std::floor(widgetPosition.y())))};
}

QRect TableZoom::ToTable(const QRect& widgetRect) const {
    const int left = EdgeToTable(widgetRect.x()), top = EdgeToTable(widgetRect.y());
    return QRect(left, top, EdgeToTable(widgetRect.x() + widgetRect.width()) - left,
                 EdgeToTable(widgetRect.y() + widgetRect.height()) - top);
}
