// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/frame_shape.h"

#include <QPainter>
#include <algorithm>

// Paints only a band along the widget's inner edge, inverted or solid black, with its width worked
// out from the contrast mode and zoom at each paint.
FrameShape::FrameShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameShape::SetHighContrast(bool on) {
    HighContrast_ = on;
    update();
}

void FrameShape::SetZoom(double zoom) {
    Zoom_ = zoom;
    update();
}

int FrameShape::LineWidth() const {
    // High contrast at zoom 1.5 gives 3 * 1.5 = 4.5, rounded to 5; the minimum of 1 keeps a line
    // at small zooms.
    return std::max(1, qRound((HighContrast_ ? HighContrastWidth : 1) * Zoom_));
}

void FrameShape::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    const int line = LineWidth();
    QRegion band(rect());
    // In a widget no wider or higher than two lines the inner rectangle is empty, so the band is
    // the whole widget.
    band -= QRegion(rect().adjusted(line, line, -line, -line));
    if (HighContrast_) {
        painter.setClipRegion(band);
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The band's rectangles do not overlap: no pixel is painted twice
    // (painting a pixel twice would invert it back).
    for (const QRect& bar : band) painter.drawRect(bar);
}
