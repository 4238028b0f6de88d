// SPDX-License-Identifier: GPL-3.0-or-later
#include "clips.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

#include "style.h"

namespace {

// Draws two short square animations and returns each as an IndexedClip of palette indexes.
// RightAnswerClip and WrongAnswerClip each hand MakeClip one colour and a function that paints a
// given frame. MakeClip paints on white, then swaps every pixel for its closest entry in a ramp
// built from that colour, so a drawing in another hue would be flattened into the ramp.
constexpr int Size = 64;
constexpr int FrameCount = 10;

// White, then a ramp from white to the mark's colour, then its dark edge:
// enough shades for smooth antialiased strokes in 8 bits.
std::vector<uint32_t> RampPalette(const QColor& mark) {
    std::vector<uint32_t> palette;
    for (int i = 0; i < 16; ++i) {
        const double t = i / 15.0;
        palette.push_back(qRgb(int(255 + (mark.red() - 255) * t), int(255 + (mark.green() - 255) * t),
                               int(255 + (mark.blue() - 255) * t)));
    }
    // For a red value of 46, the ramp above gives 185 at i = 5 and 46 at i = 15. These four divide
    // the brightness by 1.15 to 1.6. The mask clears the alpha byte that qRgb sets above, so only
    // the low 24 bits are alike across entries.
    for (int i = 1; i <= 4; ++i) palette.push_back(QColor(mark).darker(100 + i * 15).rgb() & 0xFFFFFF);
    return palette;
}

uint8_t Nearest(const std::vector<uint32_t>& palette, QRgb c) {
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        const long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                   db = qBlue(c) - qBlue(palette[i]);
        const long d = dr * dr + dg * dg + db * db;
        // A distance of -1 means nothing is measured yet, so entry 0 is taken first; on a tie the
        // lower index stays.
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = int(i);
    }
    return uint8_t(best);
}

IndexedClip MakeClip(const QColor& mark, const std::function<void(QPainter&, int)>& drawFrame) {
    IndexedClip clip;
    clip.Width = Size;
    clip.Height = Size;
    clip.MicroSecPerFrame = 100000;
    clip.Palette = RampPalette(mark);
    for (int frame = 0; frame < FrameCount; ++frame) {
        QImage image(Size, Size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        PreparePainter(p);
        drawFrame(p, frame);
        p.end();
        std::vector<uint8_t> pixels;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) pixels.push_back(Nearest(clip.Palette, image.pixel(x, y)));
        clip.Frames.push_back(std::move(pixels));
    }
    return clip;
}

void Ring(QPainter& p, const QColor& colour, QPointF centre) {
    p.setPen(QPen(colour, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 27, 27);
}

}  // namespace

IndexedClip RightAnswerClip() {
    const QColor green(0x2E, 0xA8, 0x4E);
    return MakeClip(green, [green](QPainter& p, int frame) {
        Ring(p, green, QPointF(32, 32));
        QPainterPath tick;
        tick.moveTo(18, 33);
        tick.lineTo(28, 44);
        tick.lineTo(47, 21);
        // The stroke grows over the first six frames, then the tick holds.
        const qreal drawn = std::min(1.0, (frame + 1) / 6.0);
        QPainterPath part;
        part.moveTo(tick.pointAtPercent(0));
        // Forty short chords trace the tick up to the drawn share. Without the min above, frame 6
        // would ask for 7/6, outside the 0 to 1 that pointAtPercent takes.
        for (int i = 1; i <= 40; ++i) part.lineTo(tick.pointAtPercent(drawn * i / 40.0));
        p.setPen(QPen(green, 7 + (frame == 7 ? 1.5 : 0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(part);
    });
}

IndexedClip WrongAnswerClip() {
    const QColor red(0xD9, 0x3F, 0x3F);
    return MakeClip(red, [red](QPainter& p, int frame) {
        // A head-shake: inside its ring the cross turns left and right and
        // comes to rest.
        const qreal swing[FrameCount] = {0, -14, 14, -14, 14, -8, 8, 0, 0, 0};
        Ring(p, red, QPointF(32, 32));
        p.translate(32, 32);
        p.rotate(swing[frame]);
        // The last transform reaches the points first: the cross moves to the origin, slides,
        // turns, then returns to the centre. A swing of -14 slides it 2.8 along its turned axis.
        // The ring, drawn earlier, stays still.
        p.translate(swing[frame] / 5, 0);
        p.translate(-32, -32);
        p.setPen(QPen(red, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(21, 21), QPointF(43, 43));
        p.drawLine(QPointF(43, 21), QPointF(21, 43));
    });
}
