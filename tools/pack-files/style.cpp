#include "style.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

QFont FaceFrom(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

QFont HeadingFont(int pixelSize, bool bold) {
    return FaceFrom({"WenQuanYi Zen Hei", "Noto Sans CJK SC", "AR PL UMing CN"}, pixelSize, bold);
}

QFont TextFont(int pixelSize) {
    return FaceFrom({"WenQuanYi Zen Hei", "Noto Sans CJK SC", "AR PL UMing CN"}, pixelSize, false);
}

QImage NewCanvas(int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void PreparePainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

void SoftShadow(QPainter& p, qreal cx, qreal cy, qreal rx, qreal ry, int strength) {
    p.save();
    p.translate(cx, cy);
    p.scale(1.0, ry / rx);
    QRadialGradient g(QPointF(0, 0), rx);
    g.setColorAt(0.0, QColor(20, 30, 45, strength));
    g.setColorAt(0.6, QColor(20, 30, 45, strength / 2));
    g.setColorAt(1.0, QColor(20, 30, 45, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), rx, rx);
    p.restore();
}

void ShadedBox(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
               qreal outline) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(outline > 0 ? QPen(Palette::Ink, outline) : QPen(Qt::NoPen));
    p.drawRoundedRect(r, radius, radius);
}

void ShadedDisc(QPainter& p, QPointF centre, qreal radius, const QColor& light, const QColor& dark,
                qreal outline) {
    QRadialGradient g(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setBrush(g);
    p.setPen(outline > 0 ? QPen(Palette::Ink, outline) : QPen(Qt::NoPen));
    p.drawEllipse(centre, radius, radius);
}

void PaperGround(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Palette::PaperTop);
    g.setColorAt(1, Palette::PaperBottom);
    p.fillRect(r, g);
}

namespace {

// The ways a short name may be laid out: on one line, or broken into two
// lines between characters (never inside a run of Latin letters or digits),
// most even break first.
QStringList Layouts(const QString& text) {
    QStringList layouts{text};
    QList<std::pair<int, int>> breaks;  // (unevenness, position)
    for (int k = 1; k < text.size(); ++k) {
        if (text[k - 1].isLetterOrNumber() && text[k - 1].unicode() < 0x80 && text[k].unicode() < 0x80) continue;
        breaks.append({std::abs(int(text.size()) - 2 * k), k});
    }
    std::sort(breaks.begin(), breaks.end());
    for (auto [unevenness, k] : breaks) layouts << text.left(k) + "\n" + text.mid(k);
    return layouts;
}

bool Fits(const QFontMetricsF& metrics, const QString& layout, const QSizeF& box) {
    const QStringList lines = layout.split('\n');
    qreal widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest <= box.width() && metrics.lineSpacing() * lines.size() <= box.height();
}

// The largest size from maxPixels down at which the layout fits, or 0.
int LargestFit(const QString& layout, const QSizeF& box, int maxPixels, int minPixels, bool bold) {
    for (int size = maxPixels; size >= minPixels; --size)
        if (Fits(QFontMetricsF(HeadingFont(size, bold)), layout, box)) return size;
    return 0;
}

}  // namespace

int FitText(QPainter& p, const QRectF& box, const QString& text, int maxPixels, int minPixels,
            const QColor& colour, bool bold) {
    const QStringList layouts = Layouts(text);
    QString chosen = layouts[0];
    int size = LargestFit(chosen, box.size(), maxPixels, 4, bold);
    // Two lines only when they let the name grow clearly larger.
    for (qsizetype i = 1; i < layouts.size(); ++i) {
        const int twoLineSize = LargestFit(layouts[i], box.size(), maxPixels, minPixels, bold);
        if (twoLineSize > size * 1.4 || (size < minPixels && twoLineSize > size)) {
            chosen = layouts[i];
            size = twoLineSize;
        }
    }
    DrawHeavyText(p, box, chosen, HeadingFont(size, bold), colour);
    return size;
}

void DrawHeavyText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
                   Qt::Alignment horizontal) {
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split('\n');
    qreal baseline = box.center().y() - metrics.lineSpacing() * lines.size() / 2 + metrics.ascent();
    QPainterPath path;
    for (const QString& line : lines) {
        const qreal width = metrics.horizontalAdvance(line);
        const qreal x = horizontal == Qt::AlignLeft ? box.left() : box.center().x() - width / 2;
        path.addText(QPointF(x, baseline), font, line);
        baseline += metrics.lineSpacing();
    }
    p.save();
    p.setBrush(colour);
    // The stroke gives the same weight at every size, whether or not the face has a bold.
    p.setPen(font.bold() ? QPen(colour, font.pixelSize() / 22.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                         : QPen(Qt::NoPen));
    p.drawPath(path);
    p.restore();
}
