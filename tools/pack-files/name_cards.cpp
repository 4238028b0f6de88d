// SPDX-License-Identifier: GPL-3.0-or-later
#include "name_cards.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <stdexcept>

#include "game/game_kinds.h"
#include "game/table_layout.h"
#include "style.h"

namespace {

// The card is drawn in these coordinates and stretched to the second game's
// card, whose size game_kinds.cpp and table_layout.h alone decide.
const QSizeF DesignSize(120, 145);

// Where the name goes on the card, and the sizes it is drawn at. With its
// pinyin, the pinyin takes a row at the top and the name the rest.
const QRectF NameBox(12, 22, 96, 101);
const QRectF PinyinRow(12, 16, 96, 20);
const QRectF NameBoxUnderPinyin(12, 38, 96, 85);
constexpr int LargestNamePixels = 42;
constexpr int SmallestOneLinePixels = 22;
constexpr int LargestPinyinPixels = 14;
constexpr int SmallestPinyinPixels = 8;

// The textbook Kai face that draws the tone marks well, else another Kai.
QFont PinyinFont(int pixelSize) {
    QFont font;
    font.setFamilies({"AR PL UKai CN", "LXGW WenKai", "AR PL UMing CN"});
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The largest size at which the pinyin fits its row; 0: it does not.
int PinyinPixels(const QString& pinyin) {
    for (int size = LargestPinyinPixels; size >= SmallestPinyinPixels; --size)
        if (QFontMetricsF(PinyinFont(size)).horizontalAdvance(pinyin) <= PinyinRow.width()) return size;
    return 0;
}

void DrawPinyin(QPainter& p, const QString& pinyin) {
    const int size = PinyinPixels(pinyin);
    if (pinyin.isEmpty() || size == 0) return;
    p.setFont(PinyinFont(size));
    p.setPen(Palette::Blue);
    p.drawText(PinyinRow, Qt::AlignCenter, pinyin);
}

}  // namespace

TextLayout NameCardLayout(const QString& name, const QString& pinyin) {
    const QRectF box = pinyin.isEmpty() ? NameBox : NameBoxUnderPinyin;
    return ChooseTextLayout(box.size(), name, LargestNamePixels, SmallestOneLinePixels, MinNamePixels);
}

bool PinyinFitsNameCard(const QString& pinyin) { return pinyin.isEmpty() || PinyinPixels(pinyin) > 0; }

QSize NameCardSize() { return {TableLayout::CardWidth, KindOf(GameMode::Game2).CardHeight}; }

QImage NameCard(const QString& name, const QString& givenPinyin) {
    // A name that needs the whole card keeps it, without the pinyin.
    QString pinyin = PinyinFitsNameCard(givenPinyin) ? givenPinyin : QString();
    if (NameCardLayout(name, pinyin).PixelSize < MinNamePixels) pinyin.clear();
    const TextLayout layout = NameCardLayout(name, pinyin);
    if (layout.PixelSize < MinNamePixels) throw std::runtime_error(NameTooLong.toStdString());
    // Drawn at twice the size and reduced, like the item pictures.
    const QSize card = NameCardSize();
    QImage big = NewCanvas(card.width() * 2, card.height() * 2);
    QPainter p(&big);
    PreparePainter(p);
    p.scale(card.width() * 2 / DesignSize.width(), card.height() * 2 / DesignSize.height());
    PaperGround(p, QRectF(QPointF(0, 0), DesignSize));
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
    DrawPinyin(p, pinyin);
    DrawHeavyText(p, pinyin.isEmpty() ? NameBox : NameBoxUnderPinyin, layout.Text, HeadingFont(layout.PixelSize, true),
                  Palette::Ink);
    p.end();
    return big.scaled(card, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
