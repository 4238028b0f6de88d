// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "pack_build.h"
#include "pack_check.h"
#include "share_reader.h"
#include "stop_request.h"

namespace {

// The files go into the build folder as they are inflated.
class BuildSink : public ShareSink {
public:
    // Holds build by reference, so the PackBuild must outlive the sink; Unpack declares it first
    // for that reason.
    explicit BuildSink(PackBuild& build) : Build_(build) {}
    // The reader must call BeginFile, then Append any number of times, then EndFile. File_ is set
    // only between the first and the last, and Append uses it without a check. A requested stop is
    // noticed here, between files.
    void BeginFile(const std::string& name) override {
        StopIfAsked();
        File_ = Build_.Create(QString::fromStdString(name));
    }
    void Append(const char* data, std::size_t size) override { File_->Append(data, qint64(size)); }
    void EndFile() override {
        // Finish runs while the writer still exists; the reset then leaves no file open until the
        // next BeginFile.
        File_->Finish();
        File_.reset();
    }

private:
    PackBuild& Build_;
    std::unique_ptr<PackFileWriter> File_;
};

// A folder the pack can go to: none there yet, or an empty one.
bool IsFreeFolder(const QString& folder) {
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link, even one leading nowhere, is not free.
    // An error other than ENOENT, such as a parent that cannot be searched, also counts as not
    // free.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) return errno == ENOENT;
    return S_ISDIR(info.st_mode) &&
           QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

int PrintCheck(const QString& folder, std::ostream& out) {
    const PackReport report = CheckPack(folder);
    for (const Finding& finding : report.Findings) out << FindingLine(finding) << '\n';
    out << SummaryLine(report) << std::endl;
    // Folds the check's status to 0 or 1, because ImportPack uses 2 for files that could not be
    // read or written.
    return ExitStatus(report) == 0 ? 0 : 1;
}

int Unpack(const QString& archive, const QString& folder, std::ostream& out, std::ostream& err) {
    if (!IsFreeFolder(folder)) {
        err << "已经有 " << folder.toStdString() << "，里面有文件：请给导入的内容包换一个新的文件夹名。" << std::endl;
        return 1;
    }
    try {
        PackBuild build(folder);
        BuildSink sink(build);
        // Every file passes through the sink before Commit. Whatever is thrown on the way skips
        // Commit, so nothing appears under the folder's own name. Stopped is not caught here but
        // goes on to ImportPack.
        const ShareManifest manifest = ReadSharedPack(archive, sink);
        build.Commit();
        out << "已导入内容包“" << manifest.Title.toStdString() << "”（" << manifest.Files.size() << " 个文件）到 "
            << folder.toStdString() << std::endl;
    } catch (const ArchiveRefused& refused) {
        err << "不能导入 " << archive.toStdString() << "：" << refused.what() << "。没有写入任何文件。" << std::endl;
        return 1;
    } catch (const WriteFailed& failed) {
        err << failed.what() << "。没有导入任何文件。" << std::endl;
        return 2;
    }
    // The pack is already in place by now: findings make the status 1 but do not undo the import.
    return PrintCheck(folder, out);
}

// Returns the raw digest, or an empty array if the file is missing, a link, not a regular file, of
// another size or unreadable. An empty result matches no real SHA-256, so callers need no separate
// error path.
QByteArray Sha256Of(const QString& path, qint64 size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    QFile file;
    struct stat info {};
    QByteArray sum;
    // fstat asks about the opened descriptor, so the file checked is the file hashed. Comparing
    // sizes first spares hashing a file that cannot match. Once open succeeds, QFile owns the
    // descriptor and closes it; otherwise it is closed by hand below.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == size &&
        file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (hash.addData(&file)) sum = hash.result();
        return sum;
    }
    ::close(fd);
    return sum;
}

// A pack imported before from the same file: every file the manifest lists
// is there with its bytes.
bool HoldsSameFiles(const QString& folder, const ShareManifest& manifest) {
    // Looks only at files the manifest lists, so extra files in the folder do not stop a match.
    for (const SharedFile& file : manifest.Files)
        if (Sha256Of(QDir(folder).filePath(QString::fromStdString(file.Name)), file.Size) != file.Sha256)
            return false;
    return true;
}

int UnpackIntoLibrary(const ImportRequest& request, std::ostream& out, std::ostream& err) {
    ShareManifest manifest;
    try {
        // The manifest is read ahead of the unpacking because its title names the folder and its
        // checksums show whether the pack is already there.
        manifest = ReadShareManifest(request.Archive);
    } catch (const ArchiveRefused& refused) {
        err << "不能导入 " << request.Archive.toStdString() << "：" << refused.what() << "。" << std::endl;
        return 1;
    }
    if (!QDir().mkpath(request.Library)) {
        err << "建不了文件夹 " << request.Library.toStdString() << std::endl;
        return 2;
    }
    // A pack of the same title but other files goes beside it: "名称 (2)".
    for (int copy = 1; copy < 100; ++copy) {
        const QString name = copy == 1 ? manifest.Title : QString("%1 (%2)").arg(manifest.Title).arg(copy);
        const QString folder = QDir(request.Library).filePath(name);
        // This comes before the free-folder test, since a folder holding the pack is not empty.
        // Importing one file twice thus prints the same folder and writes nothing.
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink() && HoldsSameFiles(folder, manifest)) {
            out << folder.toStdString() << std::endl;
            return 0;
        }
        if (!IsFreeFolder(folder)) continue;
        // Both of Unpack's streams go to err, which keeps out to the single folder line. That line
        // is also printed when the check finds errors and the status is 1, as the pack was still
        // imported.
        const int status = Unpack(request.Archive, folder, err, err);
        if (QFileInfo(folder).isDir()) out << folder.toStdString() << std::endl;
        return status;
    }
    // Reached when the title itself and "(2)" to "(99)" are all taken by something else.
    err << request.Library.toStdString() << " 里同名的内容包太多了。" << std::endl;
    return 1;
}

}  // namespace

int ImportPack(const ImportRequest& request, std::ostream& out, std::ostream& err) {
    // Tested up front so that an unreadable archive gives 2, not the 1 of a refused one.
    if (!QFileInfo(request.Archive).isFile() || !QFileInfo(request.Archive).isReadable()) {
        err << "读不了文件 " << request.Archive.toStdString() << std::endl;
        return 2;
    }
    try {
        // Library wins if both it and Folder are set.
        if (!request.Library.isEmpty()) return UnpackIntoLibrary(request, out, err);
        return Unpack(request.Archive, request.Folder, out, err);
    } catch (const Stopped&) {
        err << "已中断，没有导入任何文件。" << std::endl;
        return 130;
    }
}
