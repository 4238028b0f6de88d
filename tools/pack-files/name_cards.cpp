#include "name_cards.h"

#include <QLinearGradient>

#include "style.h"

QImage NameCard(const QString& name) {
    // Drawn at twice the size and reduced, like the item pictures.
    QImage big = NewCanvas(240, 290);
    QPainter p(&big);
    PreparePainter(p);
    p.scale(2, 2);
    PaperGround(p, QRectF(0, 0, 120, 145));
    ShadedBox(p, QRectF(4, 4, 112, 137), 10, QColor(0xFF, 0xFD, 0xF6), QColor(0xF6, 0xEE, 0xD8), 0);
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
    FitText(p, QRectF(12, 22, 96, 101), name, 42, 22, Palette::Ink);
    p.end();
    return big.scaled(120, 145, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
