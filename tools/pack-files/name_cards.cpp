/*
 * Lays out a name with the shared text layout, refuses it if the letters would be too small, and
 * otherwise paints the framed card. NameCard takes its layout from NameCardLayout, so a caller can
 * test a name beforehand and get the same verdict.
 */
#include "name_cards.h"

#include <QLinearGradient>
#include <stdexcept>

#include "style.h"

namespace {

// Where the name goes on the card, and the sizes it is drawn at.
const QRectF NameBox(12, 22, 96, 101);
constexpr int LargestNamePixels = 42;
constexpr int SmallestOneLinePixels = 22;

}  // namespace

TextLayout NameCardLayout(const QString& name) {
    return ChooseTextLayout(NameBox.size(), name, LargestNamePixels, SmallestOneLinePixels, MinNamePixels);
}

QImage NameCard(const QString& name) {
    const TextLayout layout = NameCardLayout(name);
    if (layout.PixelSize < MinNamePixels) throw std::runtime_error(NameTooLong.toStdString());
    // Drawn at twice the size and reduced, like the item pictures.
    QImage big = NewCanvas(240, 290);
    QPainter p(&big);
    PreparePainter(p);
    // From here on coordinates are in units of the finished 120 x 145 card.
    p.scale(2, 2);
    PaperGround(p, QRectF(0, 0, 120, 145));
    ShadedBox(p, QRectF(4, 4, 112, 137), 10, QColor(0xFF, 0xFD, 0xF6), QColor(0xF6, 0xEE, 0xD8), 0);
    // Without this the frames would be filled with the gradient left by ShadedBox.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::Blue, 3));
    p.drawRoundedRect(QRectF(4, 4, 112, 137), 10, 10);
    p.setPen(QPen(Palette::Sky, 1.2));
    p.drawRoundedRect(QRectF(10, 10, 100, 125), 6, 6);
    for (QPointF c : {QPointF(18, 18), QPointF(102, 18), QPointF(18, 127), QPointF(102, 127)}) {
        p.setBrush(Palette::Orange);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 2.6, 2.6);
    }
    DrawHeavyText(p, NameBox, layout.Text, HeadingFont(layout.PixelSize, true), Palette::Ink);
    // Painting has to be finished before the image is read for scaling.
    p.end();
    return big.scaled(120, 145, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
