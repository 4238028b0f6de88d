// SPDX-License-Identifier: GPL-3.0-or-later
#include "item_drawings.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <cmath>
#include <stdexcept>

#include "style.h"

namespace {

using namespace Palette;

// Holds a vector drawing for each named item and renders one by name. The drawings work on a 120 x
// 120 square with y running down and paint from back to front, so the order of calls decides what
// covers what. The Items table ties names to drawings: ItemNames lists it, DrawItemAt finds a name
// and scales the square to the wanted box, and ItemPicture sets the result on paper. Helpers such
// as this one and Plain leave their pen and brush on the painter, so a shape that follows has to
// set what it needs.
void Pen(QPainter& p, const QColor& c, qreal w = 1.6) {
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void Plain(QPainter& p, const QRectF& r, const QColor& fill, qreal radius = 1.5, qreal outline = 1.2) {
    p.setBrush(fill);
    // An outline of 0 has to become NoPen, because Qt draws a pen of width 0 as a line one pixel
    // wide.
    p.setPen(outline > 0 ? QPen(Ink, outline) : QPen(Qt::NoPen));
    p.drawRoundedRect(r, radius, radius);
}

// A four-cornered face (a tilted lid, a pulled-out tray) shaded from top to
// bottom and outlined in ink.
void ShadedQuad(QPainter& p, const QPointF (&corners)[4], const QColor& top, const QColor& bottom) {
    QPainterPath face;
    face.moveTo(corners[0]);
    for (int i = 1; i < 4; ++i) face.lineTo(corners[i]);
    face.closeSubpath();
    const QRectF bounds = face.boundingRect();
    QLinearGradient g(0, bounds.top(), 0, bounds.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(Ink, 1.6));
    p.drawPath(face);
}

// A row of gold contact fingers along a card's bottom edge.
void GoldFingers(QPainter& p, qreal left, qreal right, qreal top, qreal height, qreal pitch) {
    p.setPen(Qt::NoPen);
    p.setBrush(Gold);
    // A finger takes 0.6 of the pitch and the rest is gap. The test counts the whole finger, so
    // none passes the right end: from 9 to 61 at pitch 3.4 the last of 15 starts at 56.6 and ends
    // at 58.64.
    for (qreal x = left; x + pitch * 0.6 <= right; x += pitch) p.drawRect(QRectF(x, top, pitch * 0.6, height));
}

// A fan seen from the front: ring, curved blades and hub.
void Fan(QPainter& p, QPointF c, qreal r, const QColor& blade) {
    ShadedDisc(p, c, r, DarkLight, Dark, 1.4);
    p.setPen(QPen(Ink, 0.8));
    // One blade is described pointing up from the centre and repeated every 360 / 7 degrees.
    // Saving and restoring around each keeps the turns from adding up.
    for (int i = 0; i < 7; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 360.0 / 7);
        QPainterPath b;
        b.moveTo(0, -r * 0.2);
        b.cubicTo(r * 0.35, -r * 0.35, r * 0.55, -r * 0.75, r * 0.2, -r * 0.88);
        b.cubicTo(r * 0.05, -r * 0.6, -r * 0.05, -r * 0.4, 0, -r * 0.2);
        p.setBrush(blade);
        p.drawPath(b);
        p.restore();
    }
    // The hub goes on last: its radius of 0.28 r hides the blade roots, which start at 0.2 r.
    ShadedDisc(p, c, r * 0.28, Metal, MetalDark, 1.0);
}

void Chip(QPainter& p, const QRectF& r) {
    ShadedBox(p, r, 1, DarkLight, Dark, 1.0);
}

void Motherboard(QPainter& p) {
    SoftShadow(p, 60, 108, 50, 8);
    ShadedBox(p, QRectF(12, 12, 96, 94), 3, BoardLight, Board);
    Pen(p, QColor(0xA8, 0xE0, 0xB8, 150), 1.0);
    // These circuit traces come before the slots and sockets, so the parts drawn later cover them
    // where they meet.
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(20 + i * 5, 62), QPointF(20 + i * 5, 100));
    Plain(p, QRectF(12, 18, 12, 30), Metal);                   // back-panel ports
    Plain(p, QRectF(14, 22, 7, 6), Blue, 1, 0.8);
    Plain(p, QRectF(14, 32, 7, 6), Dark, 1, 0.8);
    Plain(p, QRectF(38, 20, 32, 32), Light);                    // CPU socket
    Chip(p, QRectF(44, 26, 20, 20));
    // Four upright slots at x = 80, 86, 92 and 98, alternating from blue to dark.
    for (int i = 0; i < 4; ++i) Plain(p, QRectF(80 + i * 6, 18, 3.5, 50), i % 2 ? Dark : Blue, 1, 0.8);
    const QColor slotColours[] = {Dark, Blue, Dark};
    for (int i = 0; i < 3; ++i) Plain(p, QRectF(30, 64 + i * 12, 48, 5), slotColours[i], 1, 0.8);
    Chip(p, QRectF(84, 78, 16, 16));
    // Plain and the box helpers bring their own pens, so the thin ink pen is set afresh for the
    // round parts. The gold dots further down keep it and change only the brush.
    p.setPen(QPen(Ink, 0.8));
    for (QPointF c : {QPointF(32, 58), QPointF(74, 24), QPointF(74, 34)}) {
        p.setBrush(Metal);
        p.drawEllipse(c, 3.2, 3.2);
    }
    p.setBrush(Gold);
    for (QPointF c : {QPointF(17, 56), QPointF(103, 16), QPointF(17, 101), QPointF(103, 101)}) p.drawEllipse(c, 2, 2);
}

void Cpu(QPainter& p) {
    SoftShadow(p, 60, 104, 44, 8);
    ShadedBox(p, QRectF(18, 16, 84, 84), 4, BoardLight, Board);
    p.setPen(Qt::NoPen);
    p.setBrush(Gold);
    for (int i = 0; i < 9; ++i) {
        // One offset serves all four sides: along x for the top and bottom rows, along y for the
        // left and right ones. It runs from 24 to 89.6, which centres the nine contacts on the 84
        // wide board.
        const qreal o = 24 + i * 8.2;
        p.drawRect(QRectF(o, 18, 3, 5));
        p.drawRect(QRectF(o, 93, 3, 5));
        p.drawRect(QRectF(20, o, 5, 3));
        p.drawRect(QRectF(95, o, 5, 3));
    }
    QLinearGradient shine(30, 28, 90, 88);
    shine.setColorAt(0, QColor(0xF4, 0xF6, 0xF9));
    shine.setColorAt(0.5, Metal);
    shine.setColorAt(1, MetalDark);
    p.setBrush(shine);
    p.setPen(QPen(Ink, 1.4));
    p.drawRoundedRect(QRectF(30, 28, 60, 60), 4, 4);
    p.setBrush(Gold);
    p.setPen(Qt::NoPen);
    // The gold triangle marks one corner of the board and lies clear of the metal lid, which ends
    // at y = 88.
    p.drawPolygon(QPolygonF({QPointF(22, 96), QPointF(22, 86), QPointF(32, 96)}));
    Pen(p, QColor(255, 255, 255, 160), 2);
    p.drawLine(QPointF(38, 36), QPointF(56, 36));
}

void MemoryModule(QPainter& p) {
    SoftShadow(p, 60, 88, 52, 7);
    QPainterPath stick;
    stick.addRoundedRect(QRectF(6, 38, 108, 42), 2, 2);
    QPainterPath notch;
    // The notch reaches from 74 to 82, past the stick's lower edge at 80, so that subtracting it
    // opens the edge instead of leaving a closed hole. The paper then shows through the gap.
    notch.addRect(QRectF(62, 74, 5, 8));
    p.setBrush(BoardLight);
    p.setPen(QPen(Ink, 1.6));
    p.drawPath(stick.subtracted(notch));
    // The last four chips move 6 to the right to leave a gap over the notch: the fourth ends at
    // 58.5 and the fifth starts at 67.
    for (int i = 0; i < 8; ++i) Chip(p, QRectF(11 + i * (i < 4 ? 12.5 : 12.5) + (i >= 4 ? 6 : 0), 44, 10, 20));
    // Two runs instead of one, so that no finger crosses the notch between 62 and 67.
    GoldFingers(p, 9, 61, 71, 8, 3.4);
    GoldFingers(p, 69, 112, 71, 8, 3.4);
}

void HardDisk(QPainter& p) {
    SoftShadow(p, 60, 108, 44, 8);
    ShadedBox(p, QRectF(20, 8, 80, 98), 6, Metal, MetalDark);
    ShadedDisc(p, QPointF(60, 46), 32, QColor(0xF8, 0xFA, 0xFC), QColor(0xA9, 0xB4, 0xC0));
    Pen(p, QColor(255, 255, 255, 170), 1);
    // Without this the ring would be filled with the brush left over from the platter and hide its
    // shading.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(60, 46), 22, 22);
    ShadedDisc(p, QPointF(60, 46), 7, Metal, MetalDark, 1.2);
    // The arm is drawn twice along the same line, ink 5 wide and then a lighter 3, which leaves an
    // outline of 1 on each side. The pivot disc afterwards covers its lower end.
    Pen(p, Ink, 5);
    p.drawLine(QPointF(86, 92), QPointF(66, 58));
    Pen(p, DarkLight, 3);
    p.drawLine(QPointF(86, 92), QPointF(66, 58));
    ShadedDisc(p, QPointF(86, 92), 6, DarkLight, Dark, 1.2);
    p.setBrush(MetalDark);
    p.setPen(QPen(Ink, 0.8));
    for (QPointF c : {QPointF(27, 15), QPointF(93, 15), QPointF(27, 99), QPointF(93, 99)}) p.drawEllipse(c, 2.4, 2.4);
}

// Everything is a share of the glass, so the scene fits a screen of any size. For the monitor's
// glass at (14, 20), 92 x 54, the sun sits at (87.6, 35.12) with a radius of 6.48.
void MonitorScreen(QPainter& p, const QRectF& glass) {
    QLinearGradient sky(glass.topLeft(), glass.bottomLeft());
    sky.setColorAt(0, Sky);
    sky.setColorAt(1, Blue);
    p.fillRect(glass, sky);
    QPainterPath hill;
    hill.moveTo(glass.bottomLeft());
    hill.cubicTo(glass.left() + glass.width() * 0.3, glass.bottom() - glass.height() * 0.5,
                 glass.left() + glass.width() * 0.6, glass.bottom() - glass.height() * 0.1, glass.right(),
                 glass.bottom() - glass.height() * 0.35);
    // The path is left open at the bottom; filling closes it along the lower edge of the glass.
    hill.lineTo(glass.bottomRight());
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPath(hill);
    p.setBrush(Yellow);
    p.drawEllipse(QPointF(glass.right() - glass.width() * 0.2, glass.top() + glass.height() * 0.28),
                  glass.height() * 0.12, glass.height() * 0.12);
}

void Monitor(QPainter& p) {
    SoftShadow(p, 60, 104, 36, 6);
    // The neck is drawn first and the foot and case overlap its ends: it spans 78 to 96, the case
    // reaches down to 82 and the foot starts at 94.
    ShadedBox(p, QRectF(50, 78, 20, 18), 2, Metal, MetalDark, 1.4);
    ShadedBox(p, QRectF(30, 94, 60, 8), 4, Metal, MetalDark, 1.4);
    ShadedBox(p, QRectF(8, 14, 104, 68), 5, DarkLight, Dark);
    MonitorScreen(p, QRectF(14, 20, 92, 54));
    p.setBrush(Green);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(100, 78), 1.5, 1.5);
}

void GraphicsCard(QPainter& p) {
    SoftShadow(p, 62, 96, 52, 7);
    Plain(p, QRectF(8, 26, 7, 62), Metal);                     // bracket
    Plain(p, QRectF(9.5, 34, 4, 10), Dark, 1, 0.6);
    Plain(p, QRectF(9.5, 50, 4, 10), Dark, 1, 0.6);
    Plain(p, QRectF(14, 76, 98, 12), Board, 1.5);              // board with fingers
    GoldFingers(p, 30, 100, 82, 6, 3.2);
    // The shroud ends at 78 and the board strip starts at 76, so drawing the shroud later hides
    // the strip's upper edge but not the fingers at 82.
    ShadedBox(p, QRectF(14, 26, 98, 52), 6, DarkLight, Dark);  // cooler shroud
    Fan(p, QPointF(40, 52), 21, MetalDark);
    Fan(p, QPointF(86, 52), 21, MetalDark);
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    // The stripe from 60 to 66 comes after the fans because their rings reach 61 and 65; it covers
    // both inner edges.
    p.drawRect(QRectF(60, 29, 6, 46));
}

void Printer(QPainter& p) {
    SoftShadow(p, 60, 104, 50, 8);
    // The sheet going in is drawn before the body, which hides its lower part. The printed page
    // comes after the output slot for the opposite reason: it has to lie in front.
    ShadedBox(p, QRectF(34, 10, 52, 40), 2, Qt::white, Light, 1.4);   // paper going in
    ShadedBox(p, QRectF(12, 40, 96, 50), 8, Light, LightShade);
    ShadedBox(p, QRectF(20, 36, 80, 10), 4, LightShade, MetalDark, 1.4);
    Plain(p, QRectF(26, 74, 68, 6), Dark, 3);                           // output slot
    ShadedBox(p, QRectF(30, 78, 60, 24), 1, Qt::white, Light, 1.4);    // printed page
    Pen(p, Blue, 1.6);
    // The last line stops at 66 instead of 84, like the end of a paragraph.
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(36, 85 + i * 5), QPointF(i == 2 ? 66 : 84, 85 + i * 5));
    p.setPen(QPen(Ink, 0.8));
    p.setBrush(Green);
    p.drawEllipse(QPointF(96, 52), 2.8, 2.8);
    p.setBrush(MetalDark);
    p.drawEllipse(QPointF(88, 52), 2.8, 2.8);
}

void FloppyDrive(QPainter& p) {
    SoftShadow(p, 60, 86, 54, 7);
    ShadedBox(p, QRectF(6, 38, 108, 44), 3, QColor(0xEE, 0xE9, 0xDC), QColor(0xCF, 0xC8, 0xB6));
    Plain(p, QRectF(16, 50, 76, 9), Dark, 3);                          // disk slot
    Plain(p, QRectF(18, 52, 72, 5), DarkLight, 2, 0);
    Plain(p, QRectF(82, 66, 18, 8), QColor(0xD8, 0xD1, 0xC0), 2);       // eject button
    p.setPen(QPen(Ink, 0.8));
    p.setBrush(Green);
    p.drawEllipse(QPointF(24, 70), 2.8, 2.8);
    Pen(p, QColor(255, 255, 255, 180), 1.4);
    p.drawLine(QPointF(12, 42), QPointF(108, 42));
}

void FloppyDisk(QPainter& p) {
    SoftShadow(p, 60, 106, 44, 7);
    QPainterPath body;
    body.moveTo(18, 14);
    body.lineTo(94, 14);
    // This short diagonal cuts off the upper right corner, from (94, 14) to (104, 24).
    body.lineTo(104, 24);
    body.lineTo(104, 100);
    body.lineTo(18, 100);
    body.closeSubpath();
    QLinearGradient g(0, 14, 0, 100);
    g.setColorAt(0, QColor(0x4A, 0x6F, 0xC4));
    g.setColorAt(1, QColor(0x2C, 0x4B, 0x93));
    p.setBrush(g);
    p.setPen(QPen(Ink, 1.6));
    p.drawPath(body);
    ShadedBox(p, QRectF(38, 14, 44, 30), 1, Metal, MetalDark, 1.4);    // metal shutter
    Plain(p, QRectF(66, 19, 9, 20), QColor(0x2C, 0x4B, 0x93), 1, 0.8);
    ShadedBox(p, QRectF(26, 54, 70, 42), 3, Qt::white, Light, 1.4);    // label
    Pen(p, LightShade, 1.4);
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(32, 66 + i * 9), QPointF(90, 66 + i * 9));
    Plain(p, QRectF(22, 88, 3.5, 5), Dark, 0.5, 0);
}

void Keyboard(QPainter& p) {
    SoftShadow(p, 60, 94, 56, 8);
    ShadedBox(p, QRectF(4, 36, 112, 56), 6, Light, LightShade);
    for (int row = 0; row < 4; ++row) {
        // Each row starts 2.5 further right than the one above, as on a real keyboard. The last
        // row's 7.5 is repeated by hand in the space bar below.
        const qreal shift = row * 2.5;
        for (int col = 0; col < 12 - (row == 3 ? 0 : 0); ++col) {
            const QRectF key(10 + shift + col * 8.4, 42 + row * 9.5, 6.6, 7.2);
            if (row == 3 && col >= 3 && col <= 8) continue;  // the space bar goes here
            ShadedBox(p, key, 1.2, Qt::white, Metal, 0.8);
        }
    }
    // Takes the place of the six keys skipped above. It starts at 42.7 where key 3 would, and its
    // width is six pitches of 8.4 less one gap of 1.8, so it ends at 91.3 like key 8. A change to
    // the key grid must be made here too.
    ShadedBox(p, QRectF(10 + 7.5 + 3 * 8.4, 42 + 3 * 9.5, 6 * 8.4 - 1.8, 7.2), 1.2, Qt::white, Metal, 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(108, 40), 1.4, 1.4);
}

void Mouse(QPainter& p) {
    SoftShadow(p, 60, 106, 30, 7);
    Pen(p, Ink, 2.2);
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(60, 30);
    // The cable starts at y = 30, inside the body whose top is at 28, so the body drawn later
    // hides the joint.
    cable.cubicTo(60, 14, 78, 18, 84, 6);
    p.drawPath(cable);
    QPainterPath body;
    // The horizontal radius of 26 is half the width of 52, which rounds the top and bottom into
    // full curves with no flat stretch.
    body.addRoundedRect(QRectF(34, 28, 52, 76), 26, 30);
    QLinearGradient g(34, 28, 86, 104);
    g.setColorAt(0, Light);
    g.setColorAt(1, LightShade);
    p.setBrush(g);
    p.setPen(QPen(Ink, 1.6));
    p.drawPath(body);
    Pen(p, Ink, 1.2);
    p.drawLine(QPointF(60, 29), QPointF(60, 58));
    p.drawLine(QPointF(36, 58), QPointF(84, 58));
    ShadedBox(p, QRectF(56, 36, 8, 14), 4, DarkLight, Dark, 1.0);
}

void DiscFace(QPainter& p, QPointF c, qreal r) {
    QConicalGradient rainbow(c, 30);
    const QColor colours[] = {QColor(0xE8, 0xEC, 0xF2), QColor(0xB8, 0xE3, 0xF6), QColor(0xF7, 0xD6, 0xF0),
                              QColor(0xFB, 0xF1, 0xC2), QColor(0xE8, 0xEC, 0xF2), QColor(0xC9, 0xF0, 0xD8),
                              QColor(0xD0, 0xD8, 0xF8), QColor(0xE8, 0xEC, 0xF2)};
    // Eight stops from 0 to 1 go once round the disc. The first and last colours are equal, so no
    // seam shows where the gradient meets itself at 30 degrees.
    for (int i = 0; i < 8; ++i) rainbow.setColorAt(i / 7.0, colours[i]);
    p.setBrush(rainbow);
    p.setPen(QPen(Ink, 1.6));
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(0xF4, 0xF6, 0xF9));
    p.setPen(QPen(MetalDark, 1.0));
    p.drawEllipse(c, r * 0.3, r * 0.3);
    // The centre hole is painted in the paper's colour, not cut out, so it shows that colour even
    // when the disc lies on the drive's tray.
    p.setBrush(PaperBottom);
    p.setPen(QPen(Ink, 1.2));
    p.drawEllipse(c, r * 0.12, r * 0.12);
}

void OpticalDrive(QPainter& p) {
    SoftShadow(p, 60, 104, 54, 8);
    ShadedBox(p, QRectF(6, 20, 108, 30), 3, DarkLight, Dark);            // drive front
    Plain(p, QRectF(90, 40, 14, 5), MetalDark, 2, 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(16, 42), 1.8, 1.8);
    ShadedQuad(p, {{14, 48}, {106, 48}, {112, 100}, {8, 100}}, MetalDark, DarkLight);  // tray pulled out
    p.save();
    p.translate(60, 74);
    // Squashing the height to 0.52 makes the round disc look as if it lay flat: a radius of 40
    // becomes 80 x 41.6, which fits the tray between 48 and 100. The restore keeps this scale from
    // anything drawn later.
    p.scale(1.0, 0.52);
    DiscFace(p, QPointF(0, 0), 40);
    p.restore();
}

void OpticalDisc(QPainter& p) {
    SoftShadow(p, 62, 104, 40, 7);
    DiscFace(p, QPointF(60, 58), 44);
    Pen(p, QColor(255, 255, 255, 200), 3);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // highlight runs from 100 to 150 degrees, at the upper left.
    p.drawArc(QRectF(26, 24, 68, 68), 100 * 16, 50 * 16);
}

void UsbStick(QPainter& p) {
    SoftShadow(p, 60, 100, 44, 7);
    p.save();
    p.translate(60, 60);
    // The stick is drawn lying along the x axis around the origin; the turn of -35 lifts the plug
    // end to the upper right. The shadow is drawn before the turn and stays level.
    p.rotate(-35);
    ShadedBox(p, QRectF(14, -12, 30, 24), 2, Metal, MetalDark);        // metal plug
    Plain(p, QRectF(26, -7, 6, 5), Dark, 0.5, 0.8);
    Plain(p, QRectF(26, 2, 6, 5), Dark, 0.5, 0.8);
    // The body ends at x = 16 and the plug starts at 14, so drawing the body second hides the
    // joint.
    ShadedBox(p, QRectF(-44, -17, 60, 34), 9, QColor(0x5C, 0x9B, 0xE6), QColor(0x2A, 0x55, 0x9E));
    Plain(p, QRectF(-20, -6, 24, 12), Sky, 5, 0);
    p.setPen(QPen(Ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(-35, 0), 4.5, 4.5);
    p.setBrush(Orange);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(9, 0), 2.2, 2.2);
    p.restore();
}

void Tower(QPainter& p) {
    SoftShadow(p, 62, 110, 34, 6);
    ShadedBox(p, QRectF(32, 6, 56, 102), 5, DarkLight, Dark);
    for (int i = 0; i < 2; ++i) Plain(p, QRectF(38, 14 + i * 12, 44, 8), QColor(0x2A, 0x32, 0x3E), 1.5, 0.8);
    ShadedDisc(p, QPointF(60, 50), 6, Sky, Blue, 1.2);
    Pen(p, Qt::white, 1.6);
    // The power sign's arc starts at 120 degrees and sweeps 300, ending at 60. That leaves the
    // opening at the top, where the short upright line goes.
    p.drawArc(QRectF(57, 47, 6, 6), 120 * 16, 300 * 16);
    p.drawLine(QPointF(60, 46), QPointF(60, 50));
    Pen(p, QColor(0x2A, 0x32, 0x3E), 2);
    for (int i = 0; i < 6; ++i) p.drawLine(QPointF(42, 68 + i * 6), QPointF(78, 68 + i * 6));
    p.setPen(Qt::NoPen);
    p.setBrush(Sky);
    p.drawRect(QRectF(40, 60, 40, 2));
}

void PowerSupply(QPainter& p) {
    SoftShadow(p, 56, 100, 48, 8);
    Pen(p, Ink, 4.2);
    QPainterPath wires;
    wires.moveTo(88, 72);
    wires.cubicTo(104, 72, 100, 96, 112, 100);
    p.setBrush(Qt::NoBrush);
    p.drawPath(wires);
    const QColor colours[] = {Red, Yellow, Dark};
    for (int i = 0; i < 3; ++i) {
        Pen(p, colours[i], 1.8);
        // The three wires are the same curve moved by -1.6, 0 and 1.6, laid over the ink stroke
        // 4.2 wide. The box drawn afterwards covers their start at x = 88.
        p.drawPath(wires.translated(0, -1.6 + i * 1.6));
    }
    ShadedBox(p, QRectF(8, 26, 84, 70), 4, Metal, MetalDark);
    ShadedDisc(p, QPointF(44, 61), 27, DarkLight, Dark, 1.4);
    Pen(p, Metal, 1.6);
    p.setBrush(Qt::NoBrush);
    for (qreal r : {9.0, 16.0, 23.0}) p.drawEllipse(QPointF(44, 61), r, r);
    p.drawLine(QPointF(17, 61), QPointF(71, 61));
    p.drawLine(QPointF(44, 34), QPointF(44, 88));
    Plain(p, QRectF(76, 34, 12, 8), Dark, 1, 0.8);
    Plain(p, QRectF(78, 48, 8, 10), Red, 1, 0.8);
}

// A plug-in card seen from its face: board, bracket, gold fingers.
void ExpansionCard(QPainter& p) {
    SoftShadow(p, 62, 96, 52, 7);
    ShadedBox(p, QRectF(16, 30, 96, 54), 3, BoardLight, Board);
    GoldFingers(p, 36, 98, 84, 7, 3.2);
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(BoardLight);
    p.drawRect(QRectF(36, 83, 62, 1.5));
    ShadedBox(p, QRectF(8, 22, 10, 72), 1.5, Metal, MetalDark, 1.4);
}

void SoundCard(QPainter& p) {
    ExpansionCard(p);
    // Only the first pair names its type; the braced ones after it are converted to the same type.
    for (auto [y, c] : {std::pair{36.0, Green}, {54.0, Pink}, {72.0, Blue}}) {
        ShadedDisc(p, QPointF(13, y), 4.6, c.lighter(130), c, 1.2);
        p.setBrush(Ink);
        p.drawEllipse(QPointF(13, y), 1.6, 1.6);
    }
    Chip(p, QRectF(30, 44, 22, 22));
    // A musical note so the card reads as "sound".
    p.setBrush(Yellow);
    p.setPen(QPen(Ink, 1.2));
    p.drawEllipse(QPointF(72, 68), 6, 4.5);
    p.drawEllipse(QPointF(94, 64), 6, 4.5);
    Pen(p, Ink, 2.4);
    p.drawLine(QPointF(77.5, 67), QPointF(77.5, 40));
    p.drawLine(QPointF(99.5, 63), QPointF(99.5, 36));
    // The beam joins both stem tops. It rises by 4, just as the second note sits 4 higher, so the
    // two stems are equally long.
    p.drawLine(QPointF(77.5, 40), QPointF(99.5, 36));
}

void NetworkCard(QPainter& p) {
    ExpansionCard(p);
    Chip(p, QRectF(54, 42, 22, 22));
    for (auto [x, c] : {std::pair{86.0, Green}, {94.0, Orange}}) {
        p.setBrush(c);
        p.setPen(QPen(Ink, 0.8));
        p.drawEllipse(QPointF(x, 40), 2.4, 2.4);
    }
    // The network socket with a blue cable plugged in.
    Plain(p, QRectF(6, 44, 14, 16), Metal, 1, 1.2);
    Pen(p, Ink, 7);
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(4, 52);
    // The cable bends as far as x = -1 in its control points and the plug starts at -2, so in
    // ItemPicture the left edge of the picture trims them. Ink 7 wide under blue 4.6 leaves an
    // outline of 1.2 on each side.
    cable.cubicTo(-1, 58, 4, 94, 22, 108);
    p.drawPath(cable);
    Pen(p, Blue, 4.6);
    p.drawPath(cable);
    ShadedBox(p, QRectF(-2, 46, 12, 12), 1.5, Sky, Blue, 1.2);
}

void Speaker(QPainter& p, const QRectF& box) {
    ShadedBox(p, box, 5, QColor(0x6B, 0x55, 0x44), QColor(0x4A, 0x38, 0x2C));
    // Positions and radii follow the width of the box, not its height. A box 42 wide ending at y =
    // 102 puts the large cone at y = 82.68 with a radius of 15.12, and a taller box only widens
    // the space between the cones.
    const QPointF woofer(box.center().x(), box.bottom() - box.width() * 0.46);
    ShadedDisc(p, woofer, box.width() * 0.36, DarkLight, Dark, 1.4);
    ShadedDisc(p, woofer, box.width() * 0.14, Metal, MetalDark, 1.0);
    ShadedDisc(p, QPointF(box.center().x(), box.top() + box.width() * 0.3), box.width() * 0.16, DarkLight, Dark,
               1.2);
}

void Speakers(QPainter& p) {
    SoftShadow(p, 60, 104, 52, 8);
    Speaker(p, QRectF(10, 24, 42, 78));
    Speaker(p, QRectF(68, 24, 42, 78));
}

void Headphones(QPainter& p) {
    SoftShadow(p, 60, 104, 44, 7);
    Pen(p, Ink, 9);
    p.setBrush(Qt::NoBrush);
    // The band runs from 10 to 170 degrees, over the top and open below. Its ends lie under the
    // ear cups, which are drawn later.
    p.drawArc(QRectF(22, 12, 76, 80), 10 * 16, 160 * 16);
    Pen(p, DarkLight, 6);
    p.drawArc(QRectF(22, 12, 76, 80), 10 * 16, 160 * 16);
    for (qreal x : {14.0, 82.0}) {
        ShadedBox(p, QRectF(x, 50, 24, 44), 11, DarkLight, Dark);
        // The cushions face inwards, towards the head: the left cup spans 14 to 38 with its
        // cushion at 28 to 42, the right cup 82 to 106 with its cushion at 78 to 92.
        ShadedBox(p, QRectF(x + (x < 50 ? 14 : -4), 56, 14, 32), 6, Red.lighter(115), Red, 1.2);
    }
}

void Webcam(QPainter& p) {
    SoftShadow(p, 60, 106, 30, 6);
    ShadedBox(p, QRectF(50, 80, 20, 14), 2, MetalDark, DarkLight, 1.2);
    ShadedBox(p, QRectF(34, 92, 52, 10), 5, DarkLight, Dark, 1.4);
    ShadedDisc(p, QPointF(60, 50), 36, Light, LightShade);
    ShadedDisc(p, QPointF(60, 50), 20, DarkLight, Dark, 1.4);
    ShadedDisc(p, QPointF(60, 50), 11, QColor(0x4F, 0x7F, 0xC9), QColor(0x14, 0x24, 0x46), 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(QPointF(56, 46), 3.5, 3.5);
    p.setBrush(Green);
    p.drawEllipse(QPointF(86, 28), 2.6, 2.6);
}

void Scanner(QPainter& p) {
    SoftShadow(p, 60, 104, 54, 8);
    // The lid reaches down to 62 and the base starts at 60, so the base, drawn second, hides the
    // lower edge of the lid like a hinge.
    ShadedQuad(p, {{14, 62}, {26, 18}, {108, 18}, {106, 62}}, Light, LightShade);  // lid tilted up
    ShadedBox(p, QRectF(8, 60, 104, 36), 5, Light, MetalDark);          // base
    QLinearGradient glass(0, 62, 0, 76);
    glass.setColorAt(0, QColor(0xBF, 0xE6, 0xF8));
    glass.setColorAt(1, QColor(0x6D, 0xB4, 0xDF));
    p.setBrush(glass);
    p.setPen(QPen(Ink, 1.2));
    p.drawRect(QRectF(16, 64, 88, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9B, 0xF5, 0xB0));
    p.drawRect(QRectF(52, 64, 6, 12));                                  // the scanning light
    p.setBrush(Green);
    p.drawEllipse(QPointF(98, 86), 2.4, 2.4);
}

void Microphone(QPainter& p) {
    SoftShadow(p, 60, 106, 30, 6);
    ShadedBox(p, QRectF(36, 96, 48, 10), 5, DarkLight, Dark, 1.4);
    Pen(p, Ink, 6);
    p.drawLine(QPointF(60, 96), QPointF(60, 72));
    Pen(p, MetalDark, 3.4);
    p.drawLine(QPointF(60, 96), QPointF(60, 72));
    Pen(p, Ink, 2.2);
    p.setBrush(Qt::NoBrush);
    // From 200 to 340 degrees is the lower part of the circle, a cradle open at the top for the
    // head.
    p.drawArc(QRectF(34, 28, 52, 50), 200 * 16, 140 * 16);               // the holder
    QPainterPath head;
    // The clip path must keep the same rectangle and radius as the box below, or the mesh would
    // spill over the rounded ends or stop short of them.
    head.addRoundedRect(QRectF(44, 8, 32, 60), 16, 16);
    ShadedBox(p, QRectF(44, 8, 32, 60), 16, Metal, MetalDark);
    p.save();
    p.setClipPath(head);
    Pen(p, QColor(0x5F, 0x6B, 0x7A), 1);
    for (int i = 0; i < 12; ++i) p.drawLine(QPointF(44, 10 + i * 5), QPointF(76, 10 + i * 5));
    for (int i = 0; i < 7; ++i) p.drawLine(QPointF(46 + i * 5, 8), QPointF(46 + i * 5, 40));
    // Restoring drops the clip as well as the pen, so the band below can draw its full outline.
    p.restore();
    Plain(p, QRectF(44, 42, 32, 5), Dark, 1, 1.0);
}

void CpuCooler(QPainter& p) {
    SoftShadow(p, 60, 108, 48, 7);
    ShadedBox(p, QRectF(16, 82, 88, 22), 2, Metal, MetalDark, 1.4);      // fins
    Pen(p, MetalDark, 1.4);
    // Ten lines, 8 apart from 24 to 96, divide the block into eleven equal fins. Their tops
    // disappear under the fan housing, which reaches down to 86.
    for (int i = 1; i < 11; ++i) p.drawLine(QPointF(16 + i * 8, 84), QPointF(16 + i * 8, 102));
    ShadedBox(p, QRectF(18, 8, 84, 78), 8, DarkLight, Dark);
    p.setBrush(Metal);
    p.setPen(QPen(Ink, 0.8));
    for (QPointF c : {QPointF(25, 15), QPointF(95, 15), QPointF(25, 79), QPointF(95, 79)}) p.drawEllipse(c, 2.6, 2.6);
    Fan(p, QPointF(60, 47), 35, QColor(0x7F, 0xB6, 0xF0));
}

void SolidStateDisk(QPainter& p) {
    SoftShadow(p, 60, 104, 48, 8);
    ShadedBox(p, QRectF(14, 20, 92, 80), 6, DarkLight, Dark);
    ShadedBox(p, QRectF(22, 30, 76, 56), 3, QColor(0x5C, 0x9B, 0xE6), QColor(0x2A, 0x55, 0x9E), 1.2);
    QPainterPath bolt;  // the lightning bolt: quick
    bolt.moveTo(66, 34);
    bolt.lineTo(46, 60);
    bolt.lineTo(58, 60);
    bolt.lineTo(52, 82);
    bolt.lineTo(74, 54);
    bolt.lineTo(62, 54);
    bolt.closeSubpath();
    p.setBrush(Yellow);
    p.setPen(QPen(Ink, 1.2));
    p.drawPath(bolt);
    GoldFingers(p, 34, 86, 94, 6, 3.4);
}

void Router(QPainter& p) {
    SoftShadow(p, 60, 104, 52, 7);
    Pen(p, Ink, 5);
    // The aerials lean away from the middle: feet at 26, 60 and 94 lead to tips at 17.5, 60 and
    // 102.5. Their feet at y = 72 are hidden by the case, which starts at 68.
    for (qreal x : {26.0, 60.0, 94.0}) p.drawLine(QPointF(x, 72), QPointF(x + (x - 60) * 0.25, 34));
    Pen(p, DarkLight, 3);
    for (qreal x : {26.0, 60.0, 94.0}) p.drawLine(QPointF(x, 72), QPointF(x + (x - 60) * 0.25, 34));
    ShadedBox(p, QRectF(8, 68, 104, 30), 8, Light, LightShade);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(i < 3 ? Green : Orange);
        p.setPen(QPen(Ink, 0.6));
        p.drawEllipse(QPointF(32 + i * 12, 84), 2.4, 2.4);
    }
    Pen(p, Blue, 3);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal r = 6 + i * 7;
        // The signal arcs have radii of 6, 13 and 20 around (60, 22) and cover 50 to 130 degrees,
        // centred on straight up.
        p.drawArc(QRectF(60 - r, 22 - r, 2 * r, 2 * r), 50 * 16, 80 * 16);
    }
}

// Pairs a UTF-8 name with the function that draws it on the 120 x 120 square.
struct ItemDrawing {
    const char* Name;
    void (*Draw)(QPainter&);
};

// The order counts: WriteItems numbers the pack's files by it, so an entry put in the middle
// renumbers all that follow. Names should be unique, since DrawItemAt stops at the first match,
// and must be writable in GBK for the catalogue.
const ItemDrawing Items[] = {
    {"主板", Motherboard},     {"CPU", Cpu},              {"内存条", MemoryModule},  {"硬盘", HardDisk},
    {"显示器", Monitor},       {"显示卡", GraphicsCard},  {"打印机", Printer},       {"软驱", FloppyDrive},
    {"软盘", FloppyDisk},      {"键盘", Keyboard},        {"鼠标", Mouse},           {"光驱", OpticalDrive},
    {"光盘", OpticalDisc},     {"优盘", UsbStick},        {"机箱", Tower},           {"电源", PowerSupply},
    {"声卡", SoundCard},       {"网卡", NetworkCard},     {"音箱", Speakers},        {"耳机", Headphones},
    {"摄像头", Webcam},        {"扫描仪", Scanner},       {"麦克风", Microphone},    {"CPU风扇", CpuCooler},
    {"固态硬盘", SolidStateDisk}, {"路由器", Router},
};

}  // namespace

QStringList ItemNames() {
    QStringList names;
    for (const auto& item : Items) names << QString::fromUtf8(item.Name);
    return names;
}

void DrawItemAt(QPainter& p, const QString& name, const QRectF& box) {
    // The name must match exactly. An unknown one throws before anything is painted.
    for (const auto& item : Items) {
        if (name != QString::fromUtf8(item.Name)) continue;
        p.save();
        p.translate(box.topLeft());
        // Width and height scale separately, so a box that is not square stretches the item. Pens
        // scale too: in a 240 x 240 box an outline of 1.6 becomes 3.2.
        p.scale(box.width() / 120.0, box.height() / 120.0);
        item.Draw(p);
        p.restore();
        return;
    }
    throw std::invalid_argument("no drawing for " + name.toStdString());
}

QImage ItemPicture(const QString& name) {
    // Drawn at twice the size and reduced, for smooth edges at 120 x 120.
    QImage big = NewCanvas(240, 240);
    QPainter p(&big);
    PreparePainter(p);
    // The paper covers the whole canvas, so it has to come before the item.
    PaperGround(p, big.rect());
    DrawItemAt(p, name, QRectF(0, 0, 240, 240));
    p.end();
    // Halving brings the doubled outlines back to their drawn width. The painter has already
    // ended, so the canvas is complete when it is copied.
    return big.scaled(120, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
