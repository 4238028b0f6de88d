// SPDX-License-Identifier: GPL-3.0-or-later
#include "output.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <QFileInfo>
#include <stdexcept>

OutputTree::OutputTree(QString root) : Root_(std::move(root)) {}

QString OutputTree::Path(const QString& relativePath) const {
    // QDir::filePath returns an absolute argument unchanged, so only relative paths land under the
    // root.
    return QDir(Root_).filePath(relativePath);
}

void OutputTree::Write(const QString& relativePath, const std::string& bytes) const {
    const QString path = Path(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    // Written beside the file and put in its place whole: a generator stopped
    // or a full disk leaves the pack's earlier file, never half of a new one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void OutputTree::WriteJpeg(const QString& relativePath, const QImage& picture, JpegKind kind) const {
    Write(relativePath, EncodeJpeg(picture, kind));
}

void OutputTree::WritePng(const QString& relativePath, const QImage& picture) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) throw std::runtime_error("cannot encode " + relativePath.toStdString());
    Write(relativePath, bytes.toStdString());
}
