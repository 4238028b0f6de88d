// SPDX-License-Identifier: GPL-3.0-or-later
// Small content packs for the pack tool's tests, written into temporary
// folders: every file the program opens, each as small as it can be and
// of the size its place on the table has.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The five items of the fixture pack, in catalogue order.
QStringList FixtureNames();

QByteArray JpegBytes(const QImage& picture);
// A JPEG picture of one colour.
QByteArray PlainJpeg(int width, int height, QColor colour = Qt::darkCyan);
// The JPEG file with an Exif block (APP1) right after its start, as a
// camera writes it, holding only the orientation tag (1 upright, 3 upside
// down, 6 to be turned a quarter clockwise, 8 anticlockwise, 2/4/5/7 mirrored).
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation);
// The names in GBK, each followed by CR LF.
QByteArray GbkCatalogue(const QStringList& names);
// The names in UTF-8 after the byte-order mark, each followed by CR LF.
QByteArray Utf8MarkedCatalogue(const QStringList& names);
// A two-frame clip the AVI reader opens.
QByteArray SmallClip();
// A short Standard MIDI File.
QByteArray SmallMidi();

// A complete pack in a temporary folder, to be broken one file at a time.
class FixturePack {
public:
    FixturePack();
    QString Root() const { return Dir_.path(); }
    QString PathOf(const QString& relative) const { return Dir_.filePath(relative); }
    void Write(const QString& relative, const QByteArray& bytes) const;
    void Remove(const QString& relative) const;

private:
    QTemporaryDir Dir_;
};

// Writes the catalogue of these names, both pictures and the spoken name
// (a tone) of every item.
void WriteItems(const FixturePack& pack, const QStringList& names, const QByteArray& catalogue);

// A tmpfs of the given size, unmounted at the end; empty when mounting is
// not allowed here (not root, or in a container without the capability).
class SmallDisk {
public:
    explicit SmallDisk(const QString& size);
    ~SmallDisk();
    bool Mounted() const { return Mounted_; }
    QString Path() const { return Dir_.path(); }

private:
    QTemporaryDir Dir_;
    bool Mounted_ = false;
};

