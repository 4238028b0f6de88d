// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the generated files under the output root.
#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "jpeg_file.h"

class OutputTree {
public:
    explicit OutputTree(QString root);

    // Writes bytes to root/relativePath, making folders as needed. Raises
    // std::runtime_error when the file cannot be written.
    void Write(const QString& relativePath, const std::string& bytes) const;
    void WriteJpeg(const QString& relativePath, const QImage& picture, JpegKind kind) const;
    void WritePng(const QString& relativePath, const QImage& picture) const;
    QString Path(const QString& relativePath) const;

private:
    QString Root_;
};
