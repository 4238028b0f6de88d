// SPDX-License-Identifier: GPL-3.0-or-later
// Table pixels and widget pixels at the zooms a start or F11 can take: what
// is drawn and what is judged must be the same rectangles.
#include <gtest/gtest.h>

#include "table/table_zoom.h"

namespace {

constexpr double Zooms[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 3.0, 8.0};

// A control placed by its table rectangle is found there again from its
// drawn one, also off the table's left and top (a card dragged past them).
TEST(TableZoom, ARectangleDrawnAndReadBackIsTheOneItWas) {
    for (const double factor : Zooms) {
        const TableZoom zoom(factor);
        for (int edge = -130; edge <= 700; ++edge)
            for (const int size : {1, 14, 120, 121, 145}) {
                const QRect table(edge, edge / 2, size, size + 1);
                ASSERT_EQ(zoom.ToTable(zoom.ToWidget(table)), table) << factor << "x, edge " << edge;
            }
    }
}

// Every widget pixel lies in the drawn rectangle of the table pixel it is
// read as, so a press lands on the control drawn under it.
TEST(TableZoom, AWidgetPixelIsReadAsTheTablePixelDrawnOverIt) {
    for (const double factor : Zooms) {
        const TableZoom zoom(factor);
        for (int pixel = -400; pixel <= 5600; ++pixel) {
            const QPoint table = zoom.ToTable(QPointF(pixel + 0.5, pixel + 0.25));
            const QRect drawn = zoom.ToWidget(QRect(table, QSize(1, 1)));
            ASSERT_TRUE(drawn.contains(pixel, pixel)) << factor << "x, pixel " << pixel << " read as " << table.x();
        }
    }
}

// Neighbours stay neighbours: the frame's right edge at 280 + 121 is where a
// control at 401 begins, at any zoom; and a table pixel is never drawn
// smaller than the zoom less a pixel nor larger than it plus one.
TEST(TableZoom, NeighbouringRectanglesTouchWithoutGapOrOverlap) {
    for (const double factor : Zooms) {
        const TableZoom zoom(factor);
        const QRect frame = zoom.ToWidget(QRect(280, 16, 121, 121));
        const QRect beside = zoom.ToWidget(QRect(401, 16, 10, 10));
        EXPECT_EQ(frame.x() + frame.width(), beside.x()) << factor;
        for (int x = 0; x < 700; ++x) {
            const int width = zoom.ToWidget(QRect(x, 0, 1, 1)).width();
            ASSERT_GE(width, int(factor)) << factor << "x at " << x;
            ASSERT_LE(width, int(factor) + 1) << factor << "x at " << x;
        }
    }
}

// A zoom below 1 is taken as 1: the table is never drawn smaller than its
// own pixels.
TEST(TableZoom, ANonPositiveOrShrinkingZoomIsOne) {
    for (const double factor : {0.0, -2.0, 0.5}) EXPECT_EQ(TableZoom(factor).Factor(), 1.0) << factor;
}

}  // namespace
