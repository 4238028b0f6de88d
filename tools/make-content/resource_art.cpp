// SPDX-License-Identifier: GPL-3.0-or-later
#include "resource_art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "item_drawings.h"
#include "style.h"

namespace {

// Fine diagonal weave that keeps a flat cloth from looking like a void.
void ClothWeave(QPainter& p, const QRect& area, const QColor& thread, int spacing) {
    p.save();
    p.setPen(QPen(thread, 1));
    // Starts a full height to the left of the area, because a diagonal from there still reaches
    // the lower left part. Starting at 0 would leave bare triangles there. The lines run from y 0,
    // so the area is taken to begin at the origin.
    for (int x = -area.height(); x < area.width(); x += spacing) {
        p.drawLine(QPointF(x, 0), QPointF(x + area.height(), area.height()));
        p.drawLine(QPointF(x + area.height(), 0), QPointF(x, area.height()));
    }
    p.restore();
}

// Darkens towards the rim. For the 800 x 640 table the radius is 600, so shading begins 330 from
// the centre; a corner lies about 512 away and gets roughly two thirds of the strength.
void Vignette(QPainter& p, const QRect& area, int strength) {
    QRadialGradient g(area.center(), area.width() * 0.75);
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, strength));
    p.fillRect(area, g);
}

}  // namespace

QImage SplashPicture() {
    QImage image = NewCanvas(400, 300);
    QPainter p(&image);
    PreparePainter(p);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x2B, 0x5C, 0xA8));
    sky.setColorAt(1, QColor(0x6F, 0xB1, 0xE8));
    p.fillRect(image.rect(), sky);
    // Laid on before the items and words, so it darkens just the sky behind them.
    Vignette(p, image.rect(), 60);
    DrawItemAt(p, "显示器", QRectF(24, 70, 150, 150));
    DrawItemAt(p, "键盘", QRectF(20, 170, 120, 120));
    DrawItemAt(p, "鼠标", QRectF(120, 200, 80, 80));
    DrawHeavyText(p, QRectF(170, 60, 220, 80), "Tesselka", HeadingFont(54), Qt::white);
    DrawHeavyText(p, QRectF(170, 140, 220, 44), "电脑硬件认识", HeadingFont(28), Qt::white);
    p.setFont(HeadingFont(16, false));
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRectF(170, 190, 220, 30), Qt::AlignCenter, "看一看 · 认一认 · 玩一玩");
    p.drawText(QRectF(170, 250, 220, 30), Qt::AlignCenter, "V1.0");
    return image;
}

QImage TablePicture() {
    QImage image = NewCanvas(800, 640);
    QPainter p(&image);
    PreparePainter(p);
    QLinearGradient cloth(0, 0, 800, 640);
    cloth.setColorAt(0, QColor(0x3E, 0x86, 0x6A));
    cloth.setColorAt(1, QColor(0x2C, 0x6E, 0x57));
    p.fillRect(image.rect(), cloth);
    // The thread is nearly transparent, 14 of 255. Drawn before the vignette, it fades into the
    // dark rim with the cloth.
    ClothWeave(p, image.rect(), QColor(255, 255, 255, 14), 6);
    Vignette(p, image.rect(), 70);
    return image;
}

QImage DealButtonPicture() {
    QImage image = NewCanvas(120, 120, Palette::PaperBottom);
    QPainter p(&image);
    PreparePainter(p);
    SoftShadow(p, 62, 108, 54, 10, 90);
    ShadedBox(p, QRectF(6, 6, 108, 102), 18, QColor(0xFF, 0xB8, 0x5C), QColor(0xE0, 0x74, 0x1F), 2.0);
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(11, 11, 98, 92), 14, 14);
    // Three fanned cards above the word, the game's own sign.
    for (int i = -1; i <= 1; ++i) {
        // Each card turns about (60, 48), a point 4 above its lower edge, by -16, 0 and 16
        // degrees, so the fan opens at the top. Without save and restore the turns and shifts
        // would add up from card to card.
        p.save();
        p.translate(60, 48);
        p.rotate(i * 16);
        ShadedBox(p, QRectF(-11, -26, 22, 30), 3, Qt::white, Palette::LightShade, 1.4);
        p.restore();
    }
    // A dark copy, 1 to the right and 2 down, goes first as the shadow of the white word.
    DrawHeavyText(p, QRectF(1, 58, 120, 48), "发牌", HeadingFont(34), QColor(0x7A, 0x33, 0x05));
    DrawHeavyText(p, QRectF(0, 56, 120, 48), "发牌", HeadingFont(34), Qt::white);
    return image;
}

QImage IconPicture(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    PreparePainter(p);
    // From here on everything is laid out on a 32 x 32 grid. Dividing by 32.0 keeps fractions:
    // size 48 gives 1.5, where whole-number division would give 1.
    p.scale(size / 32.0, size / 32.0);
    ShadedBox(p, QRectF(1.5, 3.5, 29, 21), 2.5, Palette::DarkLight, Palette::Dark, 1.0);
    QLinearGradient screen(0, 6, 0, 21);
    screen.setColorAt(0, Palette::Sky);
    screen.setColorAt(1, Palette::Blue);
    p.fillRect(QRectF(4, 6, 24, 16), screen);
    p.setBrush(Palette::MetalDark);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(13, 24.5, 6, 3));
    p.drawRoundedRect(QRectF(8, 27.5, 16, 3), 1, 1);
    // A card with a tick on the screen: learning by matching.
    ShadedBox(p, QRectF(10, 8, 12, 12), 1.5, Qt::white, Palette::Light, 1.3);
    p.setPen(QPen(Palette::Green, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(12.5, 14), QPointF(15, 16.8), QPointF(19.5, 10.5)}));
    return image;
}

QImage SixteenColourIcon() {
    QImage full = IconPicture(32);
    // Transparent pixels get a colour of their own, so the icon keeps its shape.
    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    // Fifteen opaque colours follow the transparent entry 0, which makes the sixteen; one more
    // would break the limit.
    for (const QColor& c : {Palette::Ink, Palette::Dark, Palette::DarkLight, Palette::MetalDark, Palette::Metal,
                            Palette::Sky, Palette::Blue, QColor(0x5C, 0x9B, 0xE6), Palette::Green,
                            QColor(0x9F, 0xD8, 0xAE), Palette::Light, QColor(Qt::white), Palette::LightShade,
                            QColor(0x2A, 0x55, 0x9E), QColor(0x74, 0x80, 0x90)})
        table.append(c.rgb());
    // Goes through plain ARGB32 first, so that half-transparent edge pixels are matched by their
    // own colour and not by one darkened by premultiplied alpha.
    QImage indexed = full.convertToFormat(QImage::Format_ARGB32).convertToFormat(
        QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
    // The shape is taken from the full-colour icon: alpha 127 becomes transparent, 128 does not.
    // In an indexed image setPixel takes a table index, so 0 means the transparent entry.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(full.pixel(x, y)) < 128) indexed.setPixel(x, y, 0);
    return indexed;
}
