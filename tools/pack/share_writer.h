// SPDX-License-Identifier: GPL-3.0-or-later
// The zip archive of a shared pack, written with libarchive into a hidden
// file beside the one asked for and renamed into place once it is complete
// and on the disk.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "utf8_locale.h"

struct archive;

class ShareWriter {
public:
    // Raises WriteFailed (pack_build.h) when the file cannot be created.
    explicit ShareWriter(const QString& file);
    // Removes the hidden file unless it was put in place.
    ~ShareWriter();
    ShareWriter(const ShareWriter&) = delete;
    ShareWriter& operator=(const ShareWriter&) = delete;

    void Add(const QString& name, const QByteArray& bytes);
    // An entry of `size` bytes, read in pieces by `read` (which returns how
    // many it put in the buffer); raises WriteFailed when the bytes differ in
    // count from `size`.
    void Add(const QString& name, qint64 size, const std::function<qint64(char*, qint64)>& read);
    void Commit();

private:
    void Begin(const QString& name, qint64 size);
    void WriteData(const char* data, qint64 size);
    [[noreturn]] void Fail();

    Utf8Locale Names_;
    QString File_;
    QString Hidden_;
    int Fd_ = -1;
    archive* Archive_ = nullptr;
    bool Committed_ = false;
};
