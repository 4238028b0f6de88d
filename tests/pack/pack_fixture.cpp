// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack/pack_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "platform/gbk_text.h"
#include "support/jpeg_fixture.h"
#include "unit/media/midi_test_writer.h"
#include "unit/platform/avi_test_writer.h"
#include "support/wave_fixture.h"

// Builds the files of a small content pack in memory and writes them into a temporary folder. The
// byte makers only return their bytes; the FixturePack constructor hands them to Write, which puts
// them on disk. WriteItems is used by that constructor and can run again on a finished pack to
// overwrite its catalogue and item files. SmallDisk stands apart and holds a mount for as long as
// it lives.
QStringList FixtureNames() {
    return {"主板", "CPU", "内存条", "硬盘", "光驱"};
}

QByteArray JpegBytes(const QImage& picture) {
    const std::string bytes = EncodeJpeg(picture);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QByteArray PlainJpeg(int width, int height, QColor colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return JpegBytes(picture);
}

QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    // A little-endian TIFF header, then IFD0 of one entry: tag 0x0112, a
    // SHORT, one value, and no next IFD.
    QByteArray tiff("II\x2A\x00\x08\x00\x00\x00", 8);
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    tiff += QByteArray("\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00", 10);
    tiff += char(orientation);
    tiff += QByteArray(7, '\0');  // the value's padding and the next IFD's offset, 0
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // The segment's length counts its own two bytes but not the FF E1 marker. The TIFF part is 8 +
    // 10 + 1 + 7 = 26 bytes, with the Exif header 32, so 34 is stored, high byte first, as 00 22.
    const int length = int(body.size()) + 2;
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body;
    // The first two bytes are the start-of-image marker, which has to stay in front of the new
    // segment.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray GbkCatalogue(const QStringList& names) {
    QByteArray bytes;
    for (const QString& name : names) {
        const std::optional<std::string> gbk = ToGbkExactly(name);
        EXPECT_TRUE(gbk.has_value()) << "the fixture's name is not GBK: " << name.toStdString();
        // A name without a GBK form fails the test but still gets its line, so later names keep
        // their places.
        bytes += QByteArray::fromStdString(gbk.value_or("")) + "\r\n";
    }
    return bytes;
}

QByteArray Utf8MarkedCatalogue(const QStringList& names) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& name : names) bytes += name.toUtf8() + "\r\n";
    return bytes;
}

QByteArray SmallClip() {
    AviTestClip clip;
    clip.Width = 2;
    clip.Height = 2;
    clip.Frames = {PaddedRows({Bytes({0, 0, 255, 0, 0, 255}), Bytes({0, 0, 255, 0, 0, 255})}),
                   PaddedRows({Bytes({255, 0, 0, 255, 0, 0}), Bytes({255, 0, 0, 255, 0, 0})})};
    return QByteArray::fromStdString(BuildAvi(clip));
}

QByteArray SmallMidi() {
    return midi_test::MidiBytes(3, 100);
}

FixturePack::FixturePack() {
    EXPECT_TRUE(Dir_.isValid());
    WriteItems(*this, FixtureNames(), GbkCatalogue(FixtureNames()));
    // Pages and backgrounds are stretched over the table, so any size does.
    for (int page = 0; page <= 10; ++page) Write(QString("image/b%1.jpg").arg(page), PlainJpeg(16, 10));
    for (const char* background : {"bg", "bg1", "bg2", "bg3"})
        Write(QString("image/%1.jpg").arg(background), PlainJpeg(16, 12));
    Write("image/tui.avi", SmallClip());
    Write("image/chu.avi", SmallClip());
    Write("bg.mid", SmallMidi());
    Write("使用帮助.chm", QByteArray("ITSF\x03\x00\x00\x00", 8));
}

void FixturePack::Write(const QString& relative, const QByteArray& bytes) const {
    const QString path = PathOf(relative);
    // Opening a file for writing does not create missing folders, so image/ is made here first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void FixturePack::Remove(const QString& relative) const {
    ASSERT_TRUE(QFile::remove(PathOf(relative))) << relative.toStdString();
}

void WriteItems(const FixturePack& pack, const QStringList& names, const QByteArray& catalogue) {
    pack.Write("image/0.txt", catalogue);
    // Numbering starts at 1 because image/0.txt is the catalogue. A shorter list written over a
    // longer one leaves the higher-numbered files in place.
    for (int n = 1; n <= names.size(); ++n) {
        pack.Write(QString("image/%1.jpg").arg(n), PlainJpeg(120, 120, QColor::fromHsv(n * 50 % 360, 200, 200)));
        pack.Write(QString("image/a%1.jpg").arg(n), PlainJpeg(120, 145, QColor::fromHsv(n * 50 % 360, 100, 250)));
        pack.Write(QString("image/s%1.wav").arg(n), QByteArray::fromStdString(wave_fixture::ToneWave(0.3, 200 + 100 * n)));
    }
}

SmallDisk::SmallDisk(const QString& size) {
    // execute returns a negative number when mount cannot be started, so that also counts as not
    // mounted.
    Mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", Dir_.path()}) == 0;
}

SmallDisk::~SmallDisk() {
    // This runs before Dir_ is destroyed, so the folder is no longer a mount point when it is
    // removed.
    if (Mounted_) QProcess::execute("umount", {Dir_.path()});
}
