// SPDX-License-Identifier: GPL-3.0-or-later
#include "style.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Supplies the fonts, canvas, shaded shapes and fitted text that pictures are drawn with. For
// text, ChooseTextLayout tries one line, then even two-line breaks, then the narrowest two or
// three lines, measuring each with HeadingFont; DrawHeavyText then paints the chosen lines as
// outlines. Measuring and drawing must use the same font, size and weight, or text that was found
// to fit may overflow its box. FitText joins the two steps.
QFont FaceFrom(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Without hinting, glyph widths stay in proportion to the size, which NarrowestLayout relies
    // on when it measures at one size only.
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
    // A new QImage holds uninitialised pixels, so the fill must come before any painting.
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
    // The shadow is drawn as a circle of radius rx and squashed into an ellipse, gradient
    // included: rx 40 and ry 10 scale the height by 0.25. rx must not be zero.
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

// The painter keeps this brush and pen afterwards, so a caller sets its own before drawing the
// next shape.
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
    // The light spot sits up and to the left of the centre. The opposite rim is about 1.5 radii
    // from it, beyond the gradient's 1.4, so it reaches the full dark colour.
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

// A Latin word or number ("PCI-E", "3.0") is never broken: no break
// between two characters of it. A break at a blank drops the blank.
bool MayBreakAt(const QString& text, int k) {
    // Latin here means any ASCII character but a blank, digits and punctuation included, so a
    // break between a Han character and a letter is allowed. k must lie between 1 and the length
    // less 1, as both neighbours are read.
    const auto latin = [](QChar c) { return c.unicode() < 0x80 && !c.isSpace(); };
    return !(latin(text[k - 1]) && latin(text[k]));
}

// Each break is the index where the next line starts, and the breaks must be in ascending order.
QString BrokenAt(const QString& text, const QList<int>& breaks) {
    QStringList lines;
    int from = 0;
    for (int k : breaks) {
        lines << text.mid(from, k - from).trimmed();
        from = k;
    }
    lines << text.mid(from).trimmed();
    return lines.join('\n');
}

// The ways a short name may be laid out: on one line, or broken into two
// lines between characters, most even break first.
QStringList Layouts(const QString& text) {
    QStringList layouts{text};
    QList<std::pair<int, int>> breaks;  // (unevenness, position)
    // Unevenness is the difference between the two lines' lengths: for 5 characters, k = 2 and k =
    // 3 both give 1, and the sort then puts the smaller position first.
    for (int k = 1; k < text.size(); ++k)
        if (MayBreakAt(text, k)) breaks.append({std::abs(int(text.size()) - 2 * k), k});
    std::sort(breaks.begin(), breaks.end());
    for (auto [unevenness, k] : breaks) layouts << BrokenAt(text, {k});
    return layouts;
}

qreal WidestLine(const QFontMetricsF& metrics, const QString& layout) {
    qreal widest = 0;
    for (const QString& line : layout.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The layout in two or three lines whose widest line is the narrowest,
// measured once at a large size (widths grow with the size).
QString NarrowestLayout(const QString& text, int lineCount, bool bold) {
    const QFontMetricsF metrics(HeadingFont(100, bold));
    QString best;
    qreal bestWidth = 0;
    const auto consider = [&](const QList<int>& breaks) {
        const QString layout = BrokenAt(text, breaks);
        const qreal width = WidestLine(metrics, layout);
        // On equal widths the earlier layout stays. With no permitted break nothing is considered
        // and the result is empty, which ChooseTextLayout checks for.
        if (best.isEmpty() || width < bestWidth) {
            best = layout;
            bestWidth = width;
        }
    };
    for (int k = 1; k < text.size(); ++k) {
        if (!MayBreakAt(text, k)) continue;
        if (lineCount == 2) consider({k});
        // The line count is part of the loop condition, so the second break is searched for only
        // when three lines are wanted.
        for (int j = k + 1; lineCount == 3 && j < text.size(); ++j)
            if (MayBreakAt(text, j)) consider({k, j});
    }
    return best;
}

bool Fits(const QFontMetricsF& metrics, const QString& layout, const QSizeF& box) {
    // Height counts full line spacing for every line, the same step DrawHeavyText advances by.
    return WidestLine(metrics, layout) <= box.width() && metrics.lineSpacing() * (layout.count('\n') + 1) <= box.height();
}

// The largest size from maxPixels down at which the layout fits, or 0.
int LargestFit(const QString& layout, const QSizeF& box, int maxPixels, int minPixels, bool bold) {
    for (int size = maxPixels; size >= minPixels; --size)
        if (Fits(QFontMetricsF(HeadingFont(size, bold)), layout, box)) return size;
    return 0;
}

}  // namespace

TextLayout ChooseTextLayout(const QSizeF& box, const QString& text, int maxPixels, int minPixels, int readablePixels,
                            bool bold) {
    const QStringList layouts = Layouts(text);
    // One line is tried down to 4 pixels, below minPixels, so the result may be smaller than the
    // caller's limit, or 0; callers must check PixelSize.
    TextLayout chosen{layouts[0], LargestFit(layouts[0], box, maxPixels, 4, bold)};
    // Two lines only when they let the name grow clearly larger.
    for (qsizetype i = 1; i < layouts.size(); ++i) {
        const int twoLineSize = LargestFit(layouts[i], box, maxPixels, minPixels, bold);
        // If one line fits at 20, two lines must reach 29 to win, as 28 is not more than 1.4 times
        // 20. When the current choice is under minPixels, any larger size wins.
        if (twoLineSize > chosen.PixelSize * 1.4 || (chosen.PixelSize < minPixels && twoLineSize > chosen.PixelSize))
            chosen = {layouts[i], twoLineSize};
    }
    // A long name: two or three lines, smaller, but never below readable.
    for (int lineCount = 2; lineCount <= 3 && chosen.PixelSize < readablePixels; ++lineCount) {
        const QString layout = NarrowestLayout(text, lineCount, bold);
        // A text with no place for one break has none for two either.
        if (layout.isEmpty()) break;
        // A layout that does not fit at readablePixels gives 0 and so cannot replace the current
        // choice. Three lines are tried only if two left the size below readable.
        const int size = LargestFit(layout, box, maxPixels, readablePixels, bold);
        if (size > chosen.PixelSize) chosen = {layout, size};
    }
    return chosen;
}

int FitText(QPainter& p, const QRectF& box, const QString& text, int maxPixels, int minPixels,
            const QColor& colour, bool bold) {
    const TextLayout layout = ChooseTextLayout(box.size(), text, maxPixels, minPixels, minPixels, bold);
    // Text is drawn at any size above 0, even one below minPixels; the returned size tells the
    // caller.
    if (layout.PixelSize > 0) DrawHeavyText(p, box, layout.Text, HeadingFont(layout.PixelSize, bold), colour);
    return layout.PixelSize;
}

void DrawHeavyText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
                   Qt::Alignment horizontal) {
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split('\n');
    // Centres the block of lines vertically: with the box centre at 50, two lines of spacing 20
    // and an ascent of 15, the baselines are 45 and 65.
    qreal baseline = box.center().y() - metrics.lineSpacing() * lines.size() / 2 + metrics.ascent();
    QPainterPath path;
    for (const QString& line : lines) {
        const qreal width = metrics.horizontalAdvance(line);
        // Any alignment other than AlignLeft is centred.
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
