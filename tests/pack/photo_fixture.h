// SPDX-License-Identifier: GPL-3.0-or-later
// Folders of photos for the pack tool's make: pictures of different sizes
// and formats, named after their items, each of its own colour.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

struct FixturePhoto {
    QString FileName;  // "主板.jpg": the item's name and the format
    QSize Size;
    QColor Colour;
    bool TransparentEdge = false;  // a see-through border around the colour
};

// 主板.jpg, CPU.png (see-through border), 内存条.webp, 硬盘.gif, 显示器.bmp.
std::vector<FixturePhoto> FivePhotos();
// The names in file-name order, the order make gives them.
QStringList FivePhotoNamesInOrder();

// Writes the photos into folder (GIF through ImageMagick, which Qt cannot
// write); a failure fails the calling test.
void WritePhotos(const QString& folder, const std::vector<FixturePhoto>& photos);

// The photo's colour for an item name.
QColor ColourOfItem(const QString& name);
