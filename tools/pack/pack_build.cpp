// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_build.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// System calls take the path in the file system's own encoding, while messages go through Utf8.
QByteArray Local(const QString& path) {
    return QFile::encodeName(path);
}

// The build folders of one pack share this prefix, so a later run finds
// what a killed one left behind; the leading dot hides them from the teacher.
QString BuildPrefix(const QString& packFolder) {
    return "." + QFileInfo(packFolder).fileName() + ".tesselka-build-";
}

QString ParentOf(const QString& packFolder) {
    return QFileInfo(packFolder).absoluteDir().path();
}

void RemoveTree(const QString& path) {
    // Removal is best effort: it also runs in the destructor and after a finished swap, where a
    // failure must not turn into an exception.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(Local(path).toStdString()), ignored);
}

// A build folder is locked by the make that builds it for as long as it
// runs; one nobody holds was left by a make that was killed.
void RemoveLeftBuilds(const QString& packFolder) {
    const QString prefix = BuildPrefix(packFolder);
    const QDir parent(ParentOf(packFolder));
    const QStringList left = parent.entryList({prefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : left) {
        const int folder = ::open(Local(parent.filePath(name)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) continue;
        // LOCK_NB makes this a test rather than a wait: a folder whose make still runs refuses the
        // lock and is passed over. The lock taken here goes with the close below.
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) RemoveTree(parent.filePath(name));
        ::close(folder);
    }
}

[[noreturn]] void Fail(const QString& what, const QString& path, int error) {
    // The message is complete when thrown, so later calls that change errno during cleanup can't
    // alter the reason. Callers pass the error number by value for the same cause.
    throw WriteFailed(Utf8(what + " " + path + "：" + ReasonOfError(error)));
}

void WriteAll(int fd, const char* data, qint64 size, const QString& shownPath) {
    // write may take just part of the data, so the loop moves on by what was taken: of 100 bytes
    // with 60 written, the next round offers the remaining 40. An interrupted call is repeated,
    // and a call that takes nothing counts as a full disk, or the loop would never end. Size 0
    // writes nothing.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) Fail("写不进", shownPath, written < 0 ? errno : ENOSPC);
        data += written;
        size -= written;
    }
}

// A new file, never an existing one and never through a link.
int CreateFile(const QString& path, const QString& shownPath) {
    const int fd = ::open(Local(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) Fail("建不了文件", shownPath, errno);
    return fd;
}

void Close(int fd, const QString& shownPath) {
    // On Linux the descriptor is gone even when close reports EINTR, so that isn't a failure and
    // the close must not be repeated: the number may already belong to another file.
    if (::close(fd) != 0 && errno != EINTR) Fail("写不进", shownPath, errno);
}

}  // namespace

QString ReasonOfError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return "磁盘已满，请腾出空间或换一个磁盘";
    case EACCES:
    case EPERM: return "没有权限";
    case EROFS: return "磁盘是只读的";
    case EIO: return "读写出错，磁盘可能坏了或已拔出";
    case ENOENT: return "文件夹不存在";
    case ENOTDIR: return "路径里有一段不是文件夹";
    case EEXIST: return "已经有同名的文件";
    case ENAMETOOLONG: return "路径太长";
    case ELOOP: return "是符号链接";
    case EMFILE:
    case ENFILE: return "同时打开的文件太多";
    default: return QString("系统错误 %1").arg(error);
    }
}

// The path is made absolute at once, so a later change of the working directory doesn't move the
// build. Old builds are swept before the new folder exists. The one throw comes when no folder was
// made, so there is nothing for a destructor to undo.
PackBuild::PackBuild(const QString& packFolder) : PackFolder_(QFileInfo(packFolder).absoluteFilePath()) {
    RemoveLeftBuilds(PackFolder_);
    // The build folder must sit beside the pack: a rename works only within one file system.
    // mkdtemp replaces the six X's in this buffer, so the real name is read back from it
    // afterwards.
    QByteArray name = Local(QDir(ParentOf(PackFolder_)).filePath(BuildPrefix(PackFolder_) + "XXXXXX"));
    if (!::mkdtemp(name.data())) Fail("建不了临时文件夹", ParentOf(PackFolder_), errno);
    BuildFolder_ = QFile::decodeName(name);
    // The lock belongs to this open descriptor and lasts until the destructor closes it. If the
    // folder can't be opened the build goes on without a lock.
    Lock_ = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Lock_ >= 0) ::flock(Lock_, LOCK_EX);
    // The new pack gets the old one's permissions, or what a new folder gets.
    struct stat old {};
    // mkdtemp makes a folder that just its owner can enter, so the mode has to be set explicitly.
    mode_t mode = 0;
    if (::stat(Local(PackFolder_).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back right after. With a umask of
        // 022 the result is 0777 & ~022 = 0755.
        mode = ::umask(0);
        ::umask(mode);
        mode = 0777 & ~mode;
    }
    ::chmod(name.constData(), mode);
}

PackBuild::~PackBuild() {
    // The tree goes before the lock is released, so another make doesn't take the folder for a
    // leftover while it is being removed.
    if (!Committed_) RemoveTree(BuildFolder_);
    if (Lock_ >= 0) ::close(Lock_);
}

// Creates the path one level at a time, and a level that exists already is no error. For a file at
// the pack's top the callers pass ".", which also reports EEXIST and so changes nothing.
void PackBuild::MakeFolders(const QString& relative) {
    QString path = BuildFolder_;
    for (const QString& part : relative.split('/', Qt::SkipEmptyParts)) {
        path += "/" + part;
        if (::mkdir(Local(path).constData(), 0777) != 0 && errno != EEXIST)
            Fail("建不了文件夹", QDir(PackFolder_).filePath(relative), errno);
    }
}

// relative must name a file not yet in the build: CreateFile refuses an existing one, so writing a
// name twice, or writing one that Keep carried over, raises WriteFailed.
void PackBuild::Write(const QString& relative, const QByteArray& bytes) {
    MakeFolders(QFileInfo(relative).path());
    const QString shown = QDir(PackFolder_).filePath(relative);
    const int fd = CreateFile(QDir(BuildFolder_).filePath(relative), shown);
    try {
        WriteAll(fd, bytes.constData(), bytes.size(), shown);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Outside the try block, since a close that fails here must not be followed by the second
    // close in the handler.
    Close(fd, shown);
}

std::unique_ptr<PackFileWriter> PackBuild::Create(const QString& relative) {
    MakeFolders(QFileInfo(relative).path());
    const QString shown = QDir(PackFolder_).filePath(relative);
    // The writer takes over the descriptor, and its errors show the pack's path. Call Finish on it
    // before Commit, so that an error from the close can still stop the swap.
    return std::make_unique<PackFileWriter>(CreateFile(QDir(BuildFolder_).filePath(relative), shown), shown);
}

PackFileWriter::~PackFileWriter() {
    // Reached with an open file when Finish was not called, for instance while an exception
    // unwinds. An error from this close is dropped, as a destructor must not throw.
    if (Fd_ >= 0) ::close(Fd_);
}

void PackFileWriter::Append(const char* data, qint64 size) { WriteAll(Fd_, data, size, Shown_); }

void PackFileWriter::Finish() {
    const int fd = Fd_;
    // Cleared before Close, which may throw: otherwise the destructor would close the same number
    // again.
    Fd_ = -1;
    Close(fd, Shown_);
}

// The fallback for Keep when a hard link can't be made. from and to are full paths, and errors on
// either side name the old pack's file. The copy is a new file with default permissions, whereas a
// link shares the old file's.
void PackBuild::CopyFile(const QString& from, const QString& to) {
    const int source = ::open(Local(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) Fail("读不出", from, errno);
    int target = -1;
    try {
        // Inside the try block, so that the source is closed when the target can't be created.
        // target stays -1 in that case and the handler skips it.
        target = CreateFile(to, from);
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(source, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) Fail("读不出", from, errno);
            if (got == 0) break;
            WriteAll(target, buffer, got, from);
        }
    } catch (...) {
        ::close(source);
        if (target >= 0) ::close(target);
        throw;
    }
    ::close(source);
    Close(target, from);
}

void PackBuild::Keep(const QString& relative) {
    const QString from = QDir(PackFolder_).filePath(relative);
    const QString to = QDir(BuildFolder_).filePath(relative);
    struct stat info {};
    // lstat looks at the link itself. With stat, a link would be carried over as the file or
    // folder it leads to.
    if (::lstat(Local(from).constData(), &info) != 0) Fail("读不出", from, errno);
    MakeFolders(QFileInfo(relative).path());
    if (S_ISDIR(info.st_mode)) {
        MakeFolders(relative);
        const QDir folder(from);
        // The listing asks for hidden and system entries too, as QDir otherwise leaves out dot
        // files and links whose target is missing. The folder was made above, so an empty one is
        // kept as well.
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            Keep(relative + "/" + name);
    } else if (S_ISLNK(info.st_mode)) {
        // readlink doesn't end its result with a zero. For a target of 6 characters the buffer has
        // 7 bytes, 6 are filled, and truncate cuts the array to those 6, which it then terminates
        // itself.
        QByteArray target(info.st_size + 1, '\0');
        const ssize_t length = ::readlink(Local(from).constData(), target.data(), size_t(target.size()));
        if (length < 0) Fail("读不出", from, errno);
        target.truncate(length);
        if (::symlink(target.constData(), Local(to).constData()) != 0) Fail("建不了链接", from, errno);
    } else if (S_ISREG(info.st_mode)) {
        // A hard link is the same file under two names, so nothing may change a kept file in
        // place: that would change the old pack too before Commit. Any reason for a failed link
        // leads to a copy, and CopyFile reports what really is wrong.
        if (::link(Local(from).constData(), Local(to).constData()) != 0) CopyFile(from, to);
    }
    // Sockets, pipes and devices are no part of a pack: left out.
}

// Three ways, tried in order: exchange the two names in one step, a plain rename when there is no
// old pack, and two renames where exchanging isn't supported. After success the build folder's
// name holds the old pack or nothing, which Commit then removes.
void PackBuild::SwapIn() {
    const QByteArray build = Local(BuildFolder_);
    const QByteArray pack = Local(PackFolder_);
    if (::renameat2(AT_FDCWD, build.constData(), AT_FDCWD, pack.constData(), RENAME_EXCHANGE) == 0) return;
    if (errno == ENOENT) {
        if (::rename(build.constData(), pack.constData()) != 0) Fail("放不进", PackFolder_, errno);
        return;
    }
    // EINVAL comes from a file system without the exchange, ENOSYS from a kernel without the call.
    // Any other error is a real failure and ends here with both folders where they were.
    if (errno != EINVAL && errno != ENOSYS) Fail("放不进", PackFolder_, errno);
    // A file system that cannot swap two names (FAT on a USB stick): the old
    // pack moves aside first, so for a moment neither name is the pack.
    const QByteArray aside = build + "-old";
    if (::rename(pack.constData(), aside.constData()) != 0) Fail("放不进", PackFolder_, errno);
    if (::rename(build.constData(), pack.constData()) != 0) {
        // Saved first, because the rename that puts the old pack back may overwrite errno.
        const int error = errno;
        ::rename(aside.constData(), pack.constData());
        Fail("放不进", PackFolder_, error);
    }
    ::rename(aside.constData(), build.constData());
}

// The order matters: flush, swap, mark as committed, remove the old pack. Swapping before the
// flush could put a pack in place whose data never reached the disk, with the old one already
// deleted.
void PackBuild::Commit() {
    const int folder = ::open(Local(BuildFolder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) Fail("写不进", PackFolder_, errno);
    // One flush of the file system reports a write that failed on its way to
    // the disk, which a closed file no longer can.
    const int synced = ::syncfs(folder);
    // Kept before the close, which can change errno.
    const int error = errno;
    ::close(folder);
    if (synced != 0) Fail("写不进", PackFolder_, error);
    SwapIn();
    // Set only once the swap has worked. If anything above throws, the destructor still removes
    // the unfinished build.
    Committed_ = true;
    // The old pack now has the build folder's name.
    RemoveTree(BuildFolder_);
    // Flushing the parent folder makes the changed names last through a power cut. Errors are
    // passed over, since the new pack is already in place.
    const int parent = ::open(Local(ParentOf(PackFolder_)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        ::fsync(parent);
        ::close(parent);
    }
}
