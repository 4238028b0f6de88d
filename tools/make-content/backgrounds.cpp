// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

#include "style.h"

namespace {

// Paints the four backgrounds in code. Each one starts from Ground, a slanted blend of two
// colours, draws its own pattern over it in translucent colours and ends with SoftEdges, which has
// to come last to shade the pattern too. The patterns with chance in them use a generator with a
// fixed seed, so the order of the random calls is part of the picture: one call more or less
// shifts everything drawn after it.
constexpr int Width = 800;
constexpr int Height = 640;

QImage Ground(const QColor& top, const QColor& bottom) {
    QImage image = NewCanvas(Width, Height);
    QPainter p(&image);
    // The blend runs from the top left corner to (240, 640), so its bands lie aslant. Beyond that
    // end the bottom colour simply goes on.
    QLinearGradient g(0, 0, Width * 0.3, Height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    return image;
}

void SoftEdges(QPainter& p) {
    // The radius is 576, so the shade begins about 346 pixels from the centre. The middle of the
    // top edge, at 320, stays clear, while the corners, at about 512, reach an alpha near 29 of
    // the 40.
    QRadialGradient g(QPointF(Width / 2.0, Height / 2.0), Width * 0.72);
    g.setColorAt(0.6, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, 40));
    p.fillRect(QRect(0, 0, Width, Height), g);
}

}  // namespace

QImage DefaultBackground() {
    QImage image = Ground(QColor(0xDD, 0xE9, 0xF5), QColor(0xC4, 0xD6, 0xEA));
    QPainter p(&image);
    PreparePainter(p);
    for (int x = 0; x <= Width; x += 20) {
        // Every fifth line is stronger: those at 0, 100, 200 and so on have alpha 150, the four
        // between them 70.
        p.setPen(QPen(QColor(255, 255, 255, x % 100 == 0 ? 150 : 70), 1));
        p.drawLine(x, 0, x, Height);
    }
    for (int y = 0; y <= Height; y += 20) {
        p.setPen(QPen(QColor(255, 255, 255, y % 100 == 0 ? 150 : 70), 1));
        p.drawLine(0, y, Width, y);
    }
    SoftEdges(p);
    return image;
}

QImage WoodBackground() {
    QImage image = Ground(QColor(0xE8, 0xCF, 0xA6), QColor(0xD6, 0xB4, 0x85));
    QPainter p(&image);
    PreparePainter(p);
    QRandomGenerator random(7);  // fixed seed: the same grain every run
    // Five planks of 128 pixels fill the height of 640 exactly; a change to one number needs the
    // other changed as well.
    for (int plank = 0; plank < 5; ++plank) {
        const qreal top = plank * 128.0;
        for (int line = 0; line < 16; ++line) {
            // The last line starts at most 6 + 114 + 4 = 124 below the plank's top, and the waves
            // add up to 3.7, so the grain stays inside its plank.
            const qreal y = top + 6 + line * 7.6 + random.bounded(4.0);
            // Nearly a full turn, so neighbouring lines do not wave in step.
            const qreal phase = random.bounded(6.28);
            QPainterPath grain;
            grain.moveTo(0, y);
            for (int x = 0; x <= Width; x += 20)
                grain.lineTo(x, y + 2.5 * std::sin(x / 90.0 + phase) + 1.2 * std::sin(x / 23.0 + phase * 2));
            // The alpha falls between 28 and 53, which makes some lines fainter than others.
            p.setPen(QPen(QColor(0x9C, 0x6E, 0x3E, 28 + random.bounded(26)), 1.2));
            p.drawPath(grain);
        }
        p.setPen(QPen(QColor(0x8A, 0x5E, 0x34, 90), 2));
        p.drawLine(QPointF(0, top), QPointF(Width, top));
    }
    SoftEdges(p);
    return image;
}

QImage CircuitBackground() {
    QImage image = Ground(QColor(0xD7, 0xEE, 0xDF), QColor(0xB9, 0xDD, 0xC6));
    QPainter p(&image);
    PreparePainter(p);
    QRandomGenerator random(11);
    const QColor track(0x4F, 0x9E, 0x72, 60);
    for (int i = 0; i < 46; ++i) {
        QPointF at(random.bounded(Width), random.bounded(Height));
        QPainterPath path(at);
        for (int step = 0; step < 3; ++step) {
            const qreal length = 30 + random.bounded(90.0);
            const int direction = random.bounded(4);
            // The steps go right, down, or diagonally down to either side. The factor 0.7 is close
            // to 1 / √2, so a diagonal step is about as long as a straight one. A track may leave
            // the canvas, where it is clipped.
            at += direction == 0 ? QPointF(length, 0) : direction == 1 ? QPointF(0, length)
                  : direction == 2 ? QPointF(length * 0.7, length * 0.7) : QPointF(-length * 0.7, length * 0.7);
            path.lineTo(at);
        }
        p.setPen(QPen(track, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The brush set for the end dot is still in place from the track before and would fill the
        // bends of this path.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(QColor(0xF3, 0xFA, 0xF5, 160));
        // By now the point has moved to the end of the track, so the dot sits there, ringed by the
        // track's pen.
        p.drawEllipse(at, 5, 5);
    }
    SoftEdges(p);
    return image;
}

QImage DotsBackground() {
    QImage image = Ground(QColor(0xF6, 0xEB, 0xD9), QColor(0xEE, 0xD9, 0xC2));
    QPainter p(&image);
    PreparePainter(p);
    QRandomGenerator random(23);
    for (int i = 0; i < 40; ++i) {
        const QPointF c(random.bounded(Width), random.bounded(Height));
        const qreal r = 20 + random.bounded(70.0);
        QRadialGradient g(c, r);
        const QColor tint = i % 3 == 0 ? QColor(0xF2, 0xB8, 0x8C) : i % 3 == 1 ? QColor(0xF5, 0xD3, 0x8A)
                                                                               : QColor(0xE9, 0xA8, 0xA0);
        g.setColorAt(0, QColor(tint.red(), tint.green(), tint.blue(), 60));
        // The same colour at alpha 0, so the dot fades out at its rim without an edge or a change
        // of hue.
        g.setColorAt(1, QColor(tint.red(), tint.green(), tint.blue(), 0));
        p.setPen(Qt::NoPen);
        // The gradient is given in canvas coordinates, so its centre and radius must be those of
        // the ellipse.
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    SoftEdges(p);
    return image;
}
