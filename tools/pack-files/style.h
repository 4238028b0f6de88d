// SPDX-License-Identifier: GPL-3.0-or-later
// The one look shared by every drawing of the pack: palette, fonts and the
// few shapes (soft shadow, shaded box, card face) that all pictures use.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace Palette {
inline const QColor Ink{0x2E, 0x3A, 0x4A};
inline const QColor PaperTop{0xF7, 0xF9, 0xFC};
inline const QColor PaperBottom{0xE2, 0xEA, 0xF3};
inline const QColor Board{0x2F, 0x8F, 0x5B};
inline const QColor BoardLight{0x4C, 0xB0, 0x78};
inline const QColor Metal{0xC3, 0xCC, 0xD6};
inline const QColor MetalDark{0x8A, 0x96, 0xA3};
inline const QColor Dark{0x3A, 0x44, 0x54};
inline const QColor DarkLight{0x5A, 0x66, 0x78};
inline const QColor Light{0xF0, 0xF3, 0xF7};
inline const QColor LightShade{0xCF, 0xD7, 0xE1};
inline const QColor Blue{0x3D, 0x7B, 0xD9};
inline const QColor Sky{0x8C, 0xC3, 0xF2};
inline const QColor Orange{0xF2, 0x9B, 0x38};
inline const QColor Red{0xE0, 0x5A, 0x4F};
inline const QColor Yellow{0xF2, 0xC9, 0x4C};
inline const QColor Gold{0xD9, 0xAE, 0x3E};
inline const QColor Green{0x3C, 0xB3, 0x5E};
inline const QColor Pink{0xEE, 0x7F, 0xB0};
inline const QColor Purple{0x8A, 0x6C, 0xD1};
}  // namespace Palette

// A CJK face at the given pixel size: the sans face for headings and cards,
// the Song (Ming) face for running text; each falls back to what is installed.
QFont HeadingFont(int pixelSize, bool bold = true);
QFont TextFont(int pixelSize);

// A blank image of the given size filled with one colour, ready to paint on.
QImage NewCanvas(int width, int height, const QColor& fill = Qt::white);
// A painter with antialiasing and smooth scaling on.
void PreparePainter(QPainter& p);

// A soft elliptical shadow centred at (cx, cy).
void SoftShadow(QPainter& p, qreal cx, qreal cy, qreal rx, qreal ry, int strength = 70);
// A rounded box shaded from top colour to bottom colour, outlined in ink.
void ShadedBox(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
               qreal outline = 1.6);
// A disc shaded from the light at its top-left, outlined in ink.
void ShadedDisc(QPainter& p, QPointF centre, qreal radius, const QColor& light, const QColor& dark,
                qreal outline = 1.6);
// The pale paper ground that every item picture and card stands on.
void PaperGround(QPainter& p, const QRectF& r);

// Text (lines split at '\n') centred vertically in the box and centred or
// left-aligned horizontally, filled as outlines; a bold font gets an even
// stroke so every size has the same weight.
void DrawHeavyText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
                   Qt::Alignment horizontal = Qt::AlignHCenter);

// How a text is set in a box: its lines (split at '\n') and pixel size; 0:
// it does not fit.
struct TextLayout {
    QString Text;
    int PixelSize = 0;
};
// Shrunk from maxPixels until it fits; two lines when one cannot fit at
// minPixels (or when they let it grow clearly larger); a text that still
// is smaller than readablePixels in two lines gets three. A Latin word or
// number is never broken.
TextLayout ChooseTextLayout(const QSizeF& box, const QString& text, int maxPixels, int minPixels, int readablePixels,
                            bool bold = true);

// Text centred in a box, laid out by ChooseTextLayout with readablePixels
// minPixels; nothing is drawn when it does not fit. Returns the pixel size used.
int FitText(QPainter& p, const QRectF& box, const QString& text, int maxPixels, int minPixels,
            const QColor& colour, bool bold = true);
