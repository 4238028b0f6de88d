// SPDX-License-Identifier: GPL-3.0-or-later
#include "content_pack.h"

#include <QPainter>

#include "avi_writer.h"
#include "backgrounds.h"
#include "catalogue_file.h"
#include "clips.h"
#include "game/pack_layout.h"
#include "item_drawings.h"
#include "midi_writer.h"
#include "name_cards.h"
#include "pages.h"
#include "pinyin_guess.h"
#include "resource_art.h"
#include "spoken_name.h"
#include "sounds.h"
#include "style.h"
#include "tune.h"

namespace {

// Produces three separate sets of files through the OutputTree it is given: the program's
// resources, the teaching content and previews for a person to look at. The content names come
// from PackLayout and pass through InPack, while resources and previews use literal paths. Items
// are tied together by number alone, the position of a name in ItemNames. The pictures, clips and
// sounds come from other modules; the work here is choosing names, formats and order. The list
// below must name files that WriteResources writes.
const char* const ResourceList = R"(<!DOCTYPE RCC>
<RCC version="1.0">
<qresource prefix="/">
    <file>pictures/splash.jpg</file>
    <file>pictures/table.jpg</file>
    <file>pictures/deal.jpg</file>
    <file>icons/tesselka.png</file>
    <file>sounds/TUI.wav</file>
    <file>sounds/CHU.wav</file>
</qresource>
</RCC>
)";

// Every name is the program's own, from pack_layout.h, as a path in the pack.
QString InPack(const std::string& name) { return QString::fromStdString(PackLayout::InFolder(name)); }

void WriteItems(const OutputTree& content) {
    const QStringList names = ItemNames();
    content.Write(InPack(PackLayout::Catalogue), CatalogueFile(names));
    // The pinyin as tesselka-pack guesses it; each of the sample's names was
    // confirmed by hand (ItemNamesHaveTheirPinyin in tests/content).
    QStringList pinyin;
    for (const QString& name : names) pinyin << GuessPinyin(name);
    // Joining leaves no break after the last name, so one is added. This file is UTF-8 with bare
    // LF, unlike the GBK catalogue with its CR LF.
    content.Write(InPack(PackLayout::Pinyin), (pinyin.join('\n') + '\n').toStdString());
    // File numbers start at 1 and the lists at 0, so item n is names[n - 1]. Picture, card and
    // spoken name share n with line n of the catalogue and of the pinyin file; reordering
    // ItemNames therefore moves all of them together.
    for (int n = 1; n <= names.size(); ++n) {
        content.WriteJpeg(InPack(PackLayout::ItemPicture(n)), ItemPicture(names[n - 1]), JpegKind::Baseline);
        content.WriteJpeg(InPack(PackLayout::NameCard(n)), NameCard(names[n - 1], pinyin[n - 1]), JpegKind::Baseline);
        // Spoken the way tesselka-pack speaks a teacher's names.
        content.Write(InPack(PackLayout::SpokenName(n)), SpeakName(names[n - 1], pinyin[n - 1]).toStdString());
    }
}

void WritePages(const OutputTree& content) {
    content.WriteJpeg(InPack(PackLayout::StartPage), StartPage(), JpegKind::Baseline);
    for (int topic = 1; topic <= TopicCount; ++topic)
        content.WriteJpeg(InPack(PackLayout::TopicPage(topic)), TopicPage(topic), JpegKind::Baseline);
}

// 背景1 to 背景3 in menu order.
void WriteBackgrounds(const OutputTree& content) {
    content.WriteJpeg(InPack(PackLayout::DefaultBackground), DefaultBackground(), JpegKind::Baseline);
    // The order here is the menu order, since item n takes entry n - 1. If BackgroundCount grows
    // without a new entry, the extra images are null.
    const QImage backgrounds[PackLayout::BackgroundCount] = {DotsBackground(), CircuitBackground(), WoodBackground()};
    for (int item = 1; item <= PackLayout::BackgroundCount; ++item)
        content.WriteJpeg(InPack(PackLayout::Background(item)), backgrounds[item - 1], JpegKind::Baseline);
}

QImage ContactSheet() {
    const QStringList names = ItemNames();
    const int columns = 4;
    // Rounds up so that a part-filled last row still gets its space: 26 names in 4 columns give
    // (26 + 3) / 4 = 7 rows.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet = NewCanvas(columns * 260, rows * 155, QColor(0x60, 0x60, 0x60));
    QPainter p(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        // Each cell is 260 x 155 with a margin of 5. Index 5 falls in column 1, row 1, so its
        // picture goes to (265, 160) and its card 125 further right.
        const QPoint at((i % columns) * 260 + 5, (i / columns) * 155 + 5);
        p.drawImage(at, ItemPicture(names[i]));
        p.drawImage(at + QPoint(125, 0), NameCard(names[i], GuessPinyin(names[i])));
    }
    return sheet;
}

// All frames of a clip side by side, scaled up for a close look.
QImage ClipStrip(const IndexedClip& clip) {
    // Frames are read row by row, y * Width + x, the order in which MakeClip stores them. Alpha is
    // forced on because some palette entries lack it. Ten frames of 64 x 64 make 640 x 64, doubled
    // below to 1280 x 128.
    QImage strip(clip.Width * int(clip.Frames.size()), clip.Height, QImage::Format_RGB32);
    for (size_t f = 0; f < clip.Frames.size(); ++f)
        for (int y = 0; y < clip.Height; ++y)
            for (int x = 0; x < clip.Width; ++x)
                strip.setPixel(int(f) * clip.Width + x, y, 0xFF000000 | clip.Palette[clip.Frames[f][y * clip.Width + x]]);
    return strip.scaled(strip.size() * 2);
}

}  // namespace

void WriteResources(const OutputTree& resources) {
    resources.WriteJpeg("pictures/splash.jpg", SplashPicture(), JpegKind::Baseline);
    resources.WriteJpeg("pictures/table.jpg", TablePicture(), JpegKind::Progressive);
    resources.WriteJpeg("pictures/deal.jpg", DealButtonPicture(), JpegKind::Baseline);
    resources.WritePng("icons/tesselka.png", SixteenColourIcon());
    // This larger icon is written beside the others but has no entry in ResourceList.
    resources.WritePng("icons/tesselka-256.png", IconPicture(256));
    resources.Write("sounds/TUI.wav", RightAnswerWave());
    resources.Write("sounds/CHU.wav", WrongAnswerWave());
    resources.Write("resources.qrc", ResourceList);
}

void WriteContent(const OutputTree& content) {
    WriteItems(content);
    WritePages(content);
    WriteBackgrounds(content);
    content.Write(InPack(PackLayout::RightAnswerClip), BuildAviFile(RightAnswerClip()));
    content.Write(InPack(PackLayout::WrongAnswerClip), BuildAviFile(WrongAnswerClip()));
    content.Write(InPack(PackLayout::Music), BuildMidiFile(BackgroundTune()));
}

void WritePreviews(const OutputTree& folder) {
    folder.WritePng("contact-sheet.png", ContactSheet());
    folder.WritePng("clips.png", ClipStrip(RightAnswerClip()));
    folder.WritePng("clips-wrong.png", ClipStrip(WrongAnswerClip()));
    folder.WritePng("b0.png", StartPage());
    // Topics count from 1 because b0.png is the start page.
    for (int topic = 1; topic <= TopicCount; ++topic) folder.WritePng(QString("b%1.png").arg(topic), TopicPage(topic));
}
