// SPDX-License-Identifier: GPL-3.0-or-later
// The table's face cut down to the characters of one catalogue's names.
//
// The installed face (AR PL UMing, 21 MB) is mapped from its file, and every
// glyph drawn from it brings the pages around it into the program's memory,
// 64 KiB a glyph: over a lesson's names some 5 MB. A copy of the face that
// holds only the names' characters, made with HarfBuzz's subsetter and
// handed to Qt from memory, takes a few hundred KiB and draws the same
// pixels: its glyphs, metrics and tables are the face's own, and it keeps
// the characters FreeType's auto-hinter measures a face by.
#pragma once

#include <QString>
#include <QStringList>

#include "game/catalogue_names.h"

class TableFace {
public:
    TableFace() = default;
    TableFace(const TableFace&) = delete;
    TableFace& operator=(const TableFace&) = delete;
    ~TableFace();

    // The families the target's name is drawn in for these names: the face
    // made for them first, then the table's own families for anything it
    // lacks. Only the table's own families when no face is made: the first
    // of them is not installed, the names hold more than
    // MostCutCharacters different characters (the whole face is then the
    // smaller), or the cut fails.
    QStringList FamiliesFor(const CatalogueNames& names);

    // The family the last face made is registered under; empty when none is.
    QString Family() const { return Family_; }

    static constexpr int MostCutCharacters = 1500;

private:
    void Forget();

    int FontId_ = -1;
    QString Family_;
};

// The table's own families, TableLayout::FontFamilies.
QStringList TableFamilies();
