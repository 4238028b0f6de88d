// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's folder of photos named after their items ("主板.jpg",
// "CPU.png", …), read into the list of items a pack is made from.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct Photo {
    QString Path;  // the picture file
    QString Name;  // the item name: the file name without its extension, trimmed
};

struct PhotoList {
    std::vector<Photo> Photos;  // in catalogue order
    QStringList Refusals;       // one line each, naming the file; empty when the list can be used
    QStringList Notes;          // worth telling, not in the way
    QStringList Skipped;        // files left out, each with the reason and what to do
};

// A folder needs at least this many photos: a deal puts five items on the table.
inline constexpr int FewestPhotos = 5;

// Every file whose extension Qt reads pictures from (JPEG, PNG, BMP, GIF,
// WebP, …) is a photo; hidden files are ignored and every other file is
// listed in Skipped. The order is the file names' order, or the order of
// the names in the folder's order.txt (one name a line, UTF-8 or GBK), with photos
// it does not name after them. Names must be non-empty, unique, free of
// control characters and writable in GBK; every refusal is listed.
PhotoList ReadPhotoFolder(const QString& folder);
