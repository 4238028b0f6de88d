// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/results_log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "platform/file_io.h"

namespace {

// Why the system refused, in the words a teacher understands.
QString Cause(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("没有在那里写文件的权限");
    case EROFS: return QStringLiteral("那里只能读、不能写");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("磁盘已满");
    case EFBIG: return QStringLiteral("文件已经太大");
    case ENOENT: return QStringLiteral("文件夹不存在");
    case ENOTDIR: return QStringLiteral("那不是文件夹");
    case EIO:
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case ETIMEDOUT: return QStringLiteral("连不上那个文件夹所在的磁盘或网络");
    default: return QStringLiteral("系统拒绝了（错误号 %1）").arg(error);
    }
}

[[noreturn]] void RefuseFolder(const QString& folder, const QString& cause) {
    throw ProgramError(QStringLiteral("成绩不能记录在文件夹“%1”里：%2。这次不记录成绩，游戏照常进行。")
                           .arg(QDir::toNativeSeparators(folder), cause)
                           .toStdString());
}

// The file name itself reaches the disk only with its folder.
void SyncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);  // some network file systems refuse this; the file's own sync still holds
    ::close(descriptor);
}

constexpr int PlainNameTries = 20;
constexpr int GuessFreeNameTries = 20;

// "", "-2" … "-20", then "-r" and twelve random hexadecimal digits.
QString NameSuffix(int copy) {
    if (copy == 1) return {};
    if (copy <= PlainNameTries) return QStringLiteral("-%1").arg(copy);
    return QStringLiteral("-r%1").arg(QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull, 12, 16, QChar('0'));
}

}  // namespace

ResultsLogFile::ResultsLogFile(const QString& folder, const QString& pupil, const QString& machine,
                               const QDateTime& start) {
    const QFileInfo place(folder);
    if (!place.exists()) RefuseFolder(folder, Cause(ENOENT));
    if (!place.isDir()) RefuseFolder(folder, Cause(ENOTDIR));
    const QString stem = SafeFileNamePart(machine) + '-' + SafeFileNamePart(pupil) + '-' +
                         start.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Two starts in one second by the same pupil on the same machine get
    // files of their own: a file is never shared, never reopened. The names
    // to come can be planted by anyone who writes into the folder, so after
    // the numbered ones a name no one can guess is tried; the tries are
    // bounded.
    for (int copy = 1; copy <= PlainNameTries + GuessFreeNameTries && Descriptor_ < 0; ++copy) {
        Path_ = QDir(folder).filePath(stem + NameSuffix(copy) + ".csv");
        // No O_APPEND: some network file systems (SMB over FUSE) refuse it,
        // and the log is only ever written at its end by this one writer.
        Descriptor_ = ::open(QFile::encodeName(Path_).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (Descriptor_ < 0 && errno != EEXIST) RefuseFolder(folder, Cause(errno));
    }
    if (Descriptor_ < 0) RefuseFolder(folder, QStringLiteral("那里已经有 %1 个同名的文件").arg(PlainNameTries + GuessFreeNameTries));
    if (const int error = WriteThrough(ResultsFileStart())) {
        ::unlink(QFile::encodeName(Path_).constData());  // a file without its header is no log
        RefuseFolder(folder, Cause(error));
    }
    SyncFolder(folder);
}

ResultsLogFile::~ResultsLogFile() { Close(); }

void ResultsLogFile::Append(const ResultRow& row) {
    if (Descriptor_ < 0) return;
    if (const int error = WriteThrough(EncodeResultRow(row)))
        throw ProgramError(QStringLiteral("成绩写不进文件“%1”了：%2。前面的成绩都已保存，后面的不再记录，游戏照常进行。")
                               .arg(QDir::toNativeSeparators(Path_), Cause(error))
                               .toStdString());
}

// One write for the whole row where the system allows it; what a failed
// write left behind is cut off, so a reader never meets half a row.
int ResultsLogFile::WriteThrough(const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(Descriptor_, bytes.constData() + written, size_t(bytes.size() - written));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            const int error = done < 0 ? errno : ENOSPC;
            if (::ftruncate(Descriptor_, Size_) != 0) {
                // The cut failed too: the half row stays, and readers skip it.
            }
            Close();
            return error;
        }
        written += done;
    }
    if (::fsync(Descriptor_) != 0) {
        const int error = errno;
        Close();
        return error;
    }
    Size_ += bytes.size();
    return 0;
}

void ResultsLogFile::Close() {
    if (Descriptor_ >= 0) ::close(Descriptor_);
    Descriptor_ = -1;
}
