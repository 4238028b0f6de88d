// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack/photo_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

// Draws plain one-colour pictures from a single table and writes them to disk, where a colour
// looked up by item name tells which picture is which. The table is not in name order; that order
// is a second list kept by hand, so a photo added here needs its name put there too. GIF goes
// through an outside program, every other format through Qt's own image writers.
std::vector<FixturePhoto> FivePhotos() {
    return {
        {"主板.jpg", {300, 200}, QColor(220, 30, 30)},
        {"CPU.png", {50, 80}, QColor(30, 30, 220), true},
        {"内存条.webp", {640, 480}, QColor(30, 180, 30)},
        {"硬盘.gif", {200, 200}, QColor(230, 200, 20)},
        {"显示器.bmp", {120, 90}, QColor(150, 40, 160)},
    };
}

QStringList FivePhotoNamesInOrder() {
    return {"CPU", "主板", "内存条", "显示器", "硬盘"};
}

QColor ColourOfItem(const QString& name) {
    for (const FixturePhoto& photo : FivePhotos())
        if (QFileInfo(photo.FileName).completeBaseName() == name) return photo.Colour;
    // A name that is not in the table gives an invalid QColor.
    return QColor();
}

namespace {

QImage PhotoPicture(const FixturePhoto& photo) {
    QImage picture(photo.Size, QImage::Format_ARGB32);
    picture.fill(photo.TransparentEdge ? Qt::transparent : photo.Colour);
    if (photo.TransparentEdge) {
        QPainter painter(&picture);
        // CPU.png, 50 by 80, gets a 40 by 70 block of colour inside 5 clear pixels on each side.
        painter.fillRect(picture.rect().adjusted(5, 5, -5, -5), photo.Colour);
    }
    return picture;
}

void WriteGif(const QString& path, const FixturePhoto& photo) {
    const QString size = QString("%1x%2").arg(photo.Size.width()).arg(photo.Size.height());
    // Blocks until convert ends; a program that cannot be started gives -2, so its absence fails
    // the test too.
    const int status = QProcess::execute("convert", {"-size", size, "xc:" + photo.Colour.name(), "gif:" + path});
    EXPECT_EQ(status, 0) << "ImageMagick's convert could not write " << path.toStdString();
}

}  // namespace

void WritePhotos(const QString& folder, const std::vector<FixturePhoto>& photos) {
    QDir().mkpath(folder);
    for (const FixturePhoto& photo : photos) {
        const QString path = QDir(folder).filePath(photo.FileName);
        if (QFileInfo(path).suffix() == "gif") WriteGif(path, photo);
        else EXPECT_TRUE(PhotoPicture(photo).save(path)) << "Qt could not write " << path.toStdString();
    }
}
