// SPDX-License-Identifier: GPL-3.0-or-later
#include "name_list.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Ends a field; ends the row too at a line break outside quotes.
void EndField(QStringList& row, QString& field) {
    // Blanks around a field go even when quotes enclosed them, because the quotes are already gone
    // by the time the field gets here.
    row << field.trimmed();
    field.clear();
}

void EndRow(std::vector<QStringList>& rows, QStringList& row, QString& field) {
    EndField(row, field);
    // A blank line arrives as one empty field and is dropped. A line of just "," gives two empty
    // fields and is kept. Each stored row thus has at least one field, which AddRow and
    // ReadNameList rely on when they take the first without a check.
    if (row.size() > 1 || !row.front().isEmpty()) rows.push_back(row);
    row.clear();
}

QString Decoded(const QByteArray& bytes, bool& valid) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    valid = !decoder.hasError();
    return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
}

void AddRow(NameList& list, const QStringList& fields, int line) {
    const QString& name = fields[0];
    if (name.isEmpty()) return;
    // Looked up before the assignment below replaces the earlier row, pinyin and confusable names
    // included; nothing is merged.
    if (list.Rows.count(name))
        list.Notes << QString("名单第 %1 行的“%2”前面已经有了，用这一行的").arg(line).arg(name);
    // value() gives an empty string for a column the row doesn't have, so a row with only a name
    // is fine.
    NameListRow row{fields.value(1).simplified(), {}, line};
    for (const QString& other : fields.value(2).split(QRegularExpression("[、;；,，\\s]+"), Qt::SkipEmptyParts))
        if (other != name) row.Confusable << other;
    list.Rows[name] = row;
}

}  // namespace

// Walks the text once with a single flag for being inside quotes. For "a""b",c the first quote
// opens, the doubled one adds a quote mark and skips a character, the next closes, and the comma
// ends the field a"b; c becomes the second field.
std::vector<QStringList> CsvRows(const QString& text) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
        else if (c == '"') quoted = !quoted;
        else if (!quoted && c == ',') EndField(row, field);
        else if (!quoted && c == '\n') EndRow(rows, row, field);
        else if (c != '\r' || quoted) field += c;
    }
    // The last row may lack a line break. Testing the row as well as the field keeps the empty
    // last field of "a,", while text that ended in a line break adds nothing.
    if (!field.isEmpty() || !row.isEmpty()) EndRow(rows, row, field);
    return rows;
}

NameList ReadNameList(const QString& path) {
    NameList list;
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        list.Refusals << "读不了名单 " + path;
        return list;
    }
    if (file.size() > MaxNameListBytes) {
        list.Refusals << QString("名单 %1 有 %2 字节，最多只能有 %3 字节").arg(path).arg(file.size()).arg(MaxNameListBytes);
        return list;
    }
    bool valid = false;
    const QString text = Decoded(file.read(MaxNameListBytes), valid);
    if (!valid) {
        list.Refusals << "名单 " + path + " 不是 UTF-8 编码：请在表格软件里另存为“CSV UTF-8”";
        return list;
    }
    const std::vector<QStringList> rows = CsvRows(text);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString first = rows[i].front().toLower();
        if (i == 0 && (first == "名称" || first == "name")) continue;
        AddRow(list, rows[i], int(i) + 1);
    }
    return list;
}
