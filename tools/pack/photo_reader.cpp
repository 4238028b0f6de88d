// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_reader.h"

#include <turbojpeg.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <memory>

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& why) {
    throw PhotoRefused((QFileInfo(path).fileName() + "：" + why).toStdString());
}

void RefuseOversize(const QString& path, QSize size) {
    if (size.width() > MostPhotoSide || size.height() > MostPhotoSide ||
        qint64(size.width()) * size.height() > MostPhotoPixels)
        Refuse(path, QString("图片太大（%1 × %2 像素，最多 %3 像素一边、共 1 亿像素）")
                         .arg(size.width()).arg(size.height()).arg(MostPhotoSide));
}

QByteArray ReadBounded(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Refuse(path, "打不开这个文件");
    if (file.size() > MostPhotoFileBytes) Refuse(path, "文件超过 256 MB，请先缩小照片");
    QByteArray bytes = file.read(MostPhotoFileBytes + 1);
    if (bytes.isEmpty()) Refuse(path, "文件是空的");
    return bytes;
}

bool IsJpeg(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8\xFF");
}

using Decompressor = std::unique_ptr<void, int (*)(tjhandle)>;

// The smallest of libjpeg's scalings whose longer side still has longestSide.
tjscalingfactor ScalingFor(int width, int height, int longestSide) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom) continue;
        const int longer = std::max(TJSCALED(width, f), TJSCALED(height, f));
        if (longer >= longestSide && f.num * best.denom < best.num * f.denom) best = f;
    }
    return best;
}

// Empty when this decoder cannot turn the photo into RGB (CMYK photos).
QImage DecodeJpegPhoto(const QString& path, const QByteArray& bytes, int longestSide) {
    const Decompressor decompressor(tjInitDecompress(), tjDestroy);
    if (!decompressor) Refuse(path, "内存不够");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    if (tjDecompressHeader3(decompressor.get(), data, bytes.size(), &width, &height, &subsampling, &colourSpace) != 0 ||
        width <= 0 || height <= 0)
        Refuse(path, "照片不完整或已损坏（读不出它的开头），请重新拷贝这张照片");
    RefuseOversize(path, {width, height});
    if (colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK) return {};
    const tjscalingfactor scale = ScalingFor(width, height, longestSide);
    QImage photo(TJSCALED(width, scale), TJSCALED(height, scale), QImage::Format_RGB32);
    if (photo.isNull()) Refuse(path, "内存不够");
    // A warning is a photo cut short or damaged: the decoder would fill the
    // rest with grey and the pupil would see a card that is half a photo.
    if (tjDecompress2(decompressor.get(), data, bytes.size(), photo.bits(), photo.width(), int(photo.bytesPerLine()),
                      photo.height(), TJPF_BGRX, TJFLAG_STOPONWARNING) != 0)
        Refuse(path, "照片不完整或已损坏（文件可能被截断），请重新拷贝这张照片");
    return photo;
}

QString ReaderProblem(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::UnsupportedFormatError: return "不支持这种图片格式，请另存为 JPEG 或 PNG";
    case QImageReader::InvalidDataError: return "图片数据不完整或已损坏，请重新拷贝或另存这张照片";
    default: return "读不出这张图片，请另存为 JPEG 或 PNG";
    }
}

QImage ReadWithQt(const QString& path, int longestSide) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid()) {
        RefuseOversize(path, size);
        if (std::max(size.width(), size.height()) > longestSide)
            reader.setScaledSize(size.scaled(longestSide, longestSide, Qt::KeepAspectRatioByExpanding));
    }
    const QImage photo = reader.read();
    if (photo.isNull()) Refuse(path, ReaderProblem(reader.error()));
    return photo;
}

// Stands the photo as the camera held it (its Exif orientation), the way
// Qt's own reader does when asked to.
QImage Upright(const QImage& photo, QImageIOHandler::Transformations turn) {
    if (turn == QImageIOHandler::TransformationRotate270) return photo.transformed(QTransform().rotate(270));
    QImage upright = photo.mirrored(turn & QImageIOHandler::TransformationMirror,
                                    turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90) upright = upright.transformed(QTransform().rotate(90));
    return upright;
}

}  // namespace

QImage ReadPhoto(const QString& path, int longestSide) {
    // Formats read whole (PNG, BMP, …) may take what the largest photo allowed
    // takes in 32-bit colour, more than Qt's default allowance of 128 MB.
    QImageReader::setAllocationLimit(int(MostPhotoPixels * 4 / (1024 * 1024)) + 1);
    QImage photo;
    if (const QByteArray bytes = ReadBounded(path); IsJpeg(bytes)) photo = DecodeJpegPhoto(path, bytes, longestSide);
    if (photo.isNull()) photo = ReadWithQt(path, longestSide);
    return Upright(photo, QImageReader(path).transformation());
}
