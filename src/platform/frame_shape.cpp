/*
 * Paints an outline and leaves the pixels inside it alone, as either a solid black band or four
 * bars that invert what lies beneath. SetHighContrast chooses between them and requests the
 * repaint.
 */
#include "platform/frame_shape.h"

#include <QPainter>

FrameShape::FrameShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameShape::SetHighContrast(bool on) {
    HighContrast_ = on;
    update();
}

void FrameShape::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    if (HighContrast_) {
        QRegion band(rect());
        // At 6 pixels or less in width or height the inner rectangle is empty, so nothing is cut
        // out and the frame is filled solid.
        band -= QRegion(rect().adjusted(HighContrastWidth, HighContrastWidth, -HighContrastWidth, -HighContrastWidth));
        painter.setClipRegion(band);
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Four 1-pixel bars along the outermost pixels, none painted twice
    // (painting a pixel twice would invert it back).
    const int w = width(), h = height();
    painter.drawRect(0, 0, w, 1);
    if (h > 1) painter.drawRect(0, h - 1, w, 1);
    if (h > 2) {
        painter.drawRect(0, 1, 1, h - 2);
        if (w > 1) painter.drawRect(w - 1, 1, 1, h - 2);
    }
}
