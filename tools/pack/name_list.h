// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's name list for make --names LIST.csv: a row an item, the name
// (as its photo is named), its pinyin, and optionally the names it is easily
// confused with (separated by 、 ; or blanks), which review dealing deals
// together. UTF-8 (a spreadsheet's byte-order mark is fine); a first row
// headed 名称 or name is skipped.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

inline constexpr qint64 MaxNameListBytes = 1024 * 1024;

struct NameListRow {
    QString Pinyin;
    QStringList Confusable;
    int Line = 0;
};

struct NameList {
    std::map<QString, NameListRow> Rows;
    // Why the list cannot be used; each a refusal of the make.
    QStringList Refusals;
    // Rows that are odd but harmless (a name twice: the later row is used).
    QStringList Notes;
};

NameList ReadNameList(const QString& path);

// The fields of a CSV text's rows (RFC 4180 quotes, "" inside them).
std::vector<QStringList> CsvRows(const QString& text);
