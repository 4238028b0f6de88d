// SPDX-License-Identifier: GPL-3.0-or-later
#include "share_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <ctime>

#include "pack_build.h"

namespace {

// Builds the zip archive in a hidden temporary file beside the target and puts it in place only at
// Commit. Each Add writes one entry, header first and then exactly the announced number of bytes;
// errors throw WriteFailed. A writer destroyed without a successful Commit removes its temporary
// file, and whatever stood under the target name stays as it was.
[[noreturn]] void FailOn(const QString& what, const QString& path, int error) {
    throw WriteFailed((what + " " + path + "：" + ReasonOfError(error)).toStdString());
}

}  // namespace

ShareWriter::ShareWriter(const QString& file) : File_(QFileInfo(file).absoluteFilePath()) {
    const QFileInfo info(File_);
    // The same folder means the same file system, which rename needs to replace the target in one
    // step. mkstemp fills in the X's within this buffer, so Hidden_ is taken from it afterwards.
    QByteArray name = QFile::encodeName(info.absoluteDir().filePath("." + info.fileName() + ".tesselka-export-XXXXXX"));
    Fd_ = ::mkstemp(name.data());
    if (Fd_ < 0) FailOn("建不了文件", File_, errno);
    Hidden_ = QFile::decodeName(name);
    // umask can only be read by setting it, hence the second call to put it back. mkstemp creates
    // the file for its owner alone; with a mask of 022 it becomes 0644, like an ordinary new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(Fd_, 0666 & ~mask);
    Archive_ = archive_write_new();
    if (!Archive_ || archive_write_set_format_zip(Archive_) != ARCHIVE_OK ||
        archive_write_zip_set_compression_deflate(Archive_) != ARCHIVE_OK ||
        archive_write_set_options(Archive_, "hdrcharset=UTF-8") != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(Archive_, 1) != ARCHIVE_OK || archive_write_open_fd(Archive_, Fd_) != ARCHIVE_OK)
        Fail();
}

ShareWriter::~ShareWriter() {
    // Freed before the descriptor is closed, since libarchive may still write to it while
    // finishing.
    if (Archive_) archive_write_free(Archive_);
    if (Fd_ >= 0) ::close(Fd_);
    if (!Committed_) ::unlink(QFile::encodeName(Hidden_).constData());
}

void ShareWriter::Fail() {
    const int error = Archive_ ? archive_errno(Archive_) : ENOMEM;
    // libarchive's own error codes can be zero or negative, which are no system errors; those are
    // reported as EIO.
    FailOn("写不进", File_, error > 0 ? error : EIO);
}

void ShareWriter::Begin(const QString& name, qint64 size) {
    archive_entry* entry = archive_entry_new();
    if (!entry) Fail();
    archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, size);
    archive_entry_set_mtime(entry, std::time(nullptr), 0);
    const int result = archive_write_header(Archive_, entry);
    archive_entry_free(entry);
    if (result != ARCHIVE_OK) Fail();
}

void ShareWriter::WriteData(const char* data, qint64 size) {
    while (size > 0) {
        const la_ssize_t written = archive_write_data(Archive_, data, size_t(size));
        // Zero counts as failure too, otherwise the loop would never end.
        if (written <= 0) Fail();
        data += written;
        size -= written;
    }
}

void ShareWriter::Add(const QString& name, const QByteArray& bytes) {
    Begin(name, bytes.size());
    WriteData(bytes.constData(), bytes.size());
}

void ShareWriter::Add(const QString& name, qint64 size, const std::function<qint64(char*, qint64)>& read) {
    Begin(name, size);
    // One buffer per thread, so read must not call this Add again on the same thread.
    static thread_local char buffer[1 << 16];
    qint64 total = 0;
    for (;;) {
        const qint64 got = read(buffer, sizeof buffer);
        if (got <= 0) break;
        total += got;
        // A file that grew is noticed before the surplus is written: with size 100 and 120 bytes
        // read, the loop stops and the check below throws.
        if (total > size) break;
        WriteData(buffer, got);
    }
    if (total != size) throw WriteFailed((name + " 在打包时变了，请关掉正在改它的程序后再试").toStdString());
}

void ShareWriter::Commit() {
    // Closing the archive writes the zip's directory, so it must come before fsync, and both
    // before the rename, or the target name could show an incomplete file.
    if (archive_write_close(Archive_) != ARCHIVE_OK) Fail();
    if (::fsync(Fd_) != 0) FailOn("写不进", File_, errno);
    const int fd = Fd_;
    // Cleared before close, so the destructor does not close the descriptor again even if close
    // reports an error.
    Fd_ = -1;
    if (::close(fd) != 0) FailOn("写不进", File_, errno);
    if (::rename(QFile::encodeName(Hidden_).constData(), QFile::encodeName(File_).constData()) != 0)
        FailOn("放不进", File_, errno);
    Committed_ = true;
    // Syncing the folder makes the rename itself last through a power cut. The file is already in
    // place, so a failure here is not reported.
    const int parent = ::open(QFile::encodeName(QFileInfo(File_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        ::fsync(parent);
        ::close(parent);
    }
}
