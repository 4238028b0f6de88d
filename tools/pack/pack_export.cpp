// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_export.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <map>

#include "game/pack_layout.h"
#include "jpeg_file.h"
#include "pack_build.h"
#include "pack_check.h"
#include "share_manifest.h"
#include "share_names.h"
#include "share_writer.h"
#include "stop_request.h"

namespace {

// A file too large to share, or one that changed while it was read.
struct FileRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Of two names the program reads as one ("image/1.JPG" beside
// "image/1.jpg") it opens the one written as it writes it, else the first
// in byte order.
bool ProgramPrefers(const std::string& name, const std::string& other, const std::string& folded) {
    // With folded "image/1.jpg", that exact name beats any other spelling. Between "image/1.JPG"
    // and "image/1.Jpg" the first wins, as "P" sorts before "p". The outcome doesn't depend on
    // which of the two the walk met first.
    return name == folded || (other != folded && name < other);
}

// The pack's files by folded name; every other file is left out and said so.
std::map<std::string, std::string> PackFileNames(const QDir& pack, std::ostream& out) {
    // Keyed by folded name, so names that differ just in case meet in one entry, and the files
    // come out in the same order however the disk lists them.
    std::map<std::string, std::string> files;
    // Without FollowSymlinks the walk doesn't go down into linked folders.
    QDirIterator walk(pack.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        std::string name = pack.relativeFilePath(walk.next()).toStdString();
        if (!NameProblem(name).empty()) {
            out << "跳过：" << ShownName(name) << "：不是内容包里会有的文件" << '\n';
            continue;
        }
        const std::string folded = FoldedName(name);
        // emplace leaves an existing entry alone and returns its place, so both names are at hand
        // for the choice below.
        const auto [place, added] = files.emplace(folded, name);
        if (added) continue;
        // After the swap the map holds the name the program reads and name holds the other, so the
        // message below fits either way.
        if (ProgramPrefers(name, place->second, folded)) std::swap(name, place->second);
        out << "跳过：" << name << "：程序读的是 " << place->second << "（名字只差大小写）" << '\n';
    }
    return files;
}

QByteArray HashFile(QFile& file) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash reads the open file to its end in pieces, so the file is never held in memory
    // whole.
    if (!hash.addData(&file)) throw WriteFailed(("读不出 " + file.fileName()).toStdString());
    return hash.result();
}

// Each file's size and checksum, with every file's size bounded first.
std::vector<SharedFile> ListFiles(const QDir& pack, const std::map<std::string, std::string>& names) {
    std::vector<SharedFile> files;
    qint64 total = 0;
    for (const auto& [folded, name] : names) {
        StopIfAsked();
        QFile file(pack.filePath(QString::fromStdString(name)));
        if (!file.open(QIODevice::ReadOnly)) throw WriteFailed(("读不出 " + file.fileName()).toStdString());
        // Sizes are tested before hashing, so a file over the limit is refused without being read.
        // A size exactly at the limit passes, and so does a total exactly at its own.
        if (file.size() > Share::MostFileBytes) throw FileRefused(name + " 超过 64 MiB，不能分享");
        total += file.size();
        if (total > Share::MostPackBytes) throw FileRefused("内容包的文件加起来超过 256 MiB，不能分享");
        files.push_back({name, file.size(), HashFile(file)});
    }
    return files;
}

// The start page, small, for a file manager or a shared drive's page to show.
QByteArray Preview(const QDir& pack, const std::map<std::string, std::string>& names) {
    // The lookup uses the folded name, but the file is opened by its real one, which may be
    // written image/B0.JPG.
    const auto start = names.find("image/b0.jpg");
    if (start == names.end()) return {};
    QImageReader reader(pack.filePath(QString::fromStdString(start->second)));
    // The size is asked for before the picture is decoded, so one with an absurd width or height
    // is turned away before memory is taken for it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 16384 || size.height() > 16384) return {};
    // Fits the picture into 320 by 320 and keeps its shape: 1024 by 768 becomes 320 by 240.
    reader.setScaledSize(size.scaled(320, 320, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull()) return {};
    try {
        return QByteArray::fromStdString(EncodeJpeg(picture, JpegKind::Baseline, 85));
    } catch (const std::runtime_error&) {
        return {};
    }
}

// Makes the title from the folder's name: cut to length, leading dots removed, then each character
// a title may not have replaced by "_". ".animals" becomes "animals".
QString TitleOf(const QDir& pack) {
    QString title = QFileInfo(pack.absolutePath()).fileName().left(Share::MostTitleCharacters);
    while (title.startsWith('.')) title.remove(0, 1);
    for (QChar& c : title)
        if (!IsTitleCharacter(c)) c = u'_';
    // Nothing is left of a name made of dots alone, and a title must not be empty.
    return title.isEmpty() ? QString("内容包") : title;
}

void AddFile(ShareWriter& writer, const QDir& pack, const SharedFile& listed) {
    StopIfAsked();
    const QString name = QString::fromStdString(listed.Name);
    QFile file(pack.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) throw WriteFailed(("读不出 " + file.fileName()).toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashes exactly the bytes handed to the writer, so the comparison below covers what went into
    // the archive and not a separate reading of the file. Zero at the end or a negative error is
    // passed on unhashed.
    writer.Add(name, listed.Size, [&](char* buffer, qint64 room) {
        const qint64 got = file.read(buffer, room);
        if (got > 0) hash.addData(QByteArrayView(buffer, got));
        return got;
    });
    // A difference means the file changed after ListFiles, and the manifest would describe other
    // bytes. The throw leaves WriteArchive before its Commit.
    if (hash.result() != listed.Sha256)
        throw WriteFailed((name + " 在打包时变了，请关掉正在改它的程序后再试").toStdString());
}

void WriteArchive(const QDir& pack, const QString& file, const ShareManifest& manifest, const QByteArray& preview) {
    ShareWriter writer(file);
    writer.Add(Share::ManifestName, ManifestJson(manifest));
    if (!preview.isEmpty()) writer.Add(Share::PreviewName, preview);
    for (const SharedFile& listed : manifest.Files) AddFile(writer, pack, listed);
    // Reached only when every file was added with a matching checksum; an error or a stop request
    // on the way skips it.
    writer.Commit();
}

bool PackIsReady(const QString& pack, std::ostream& out, std::ostream& err, int& items) {
    const PackReport report = CheckPack(pack);
    // Set before the verdict, so the caller gets the number of items from the same check that
    // clears the pack, with no second reading of the catalogue.
    items = report.ItemCount;
    if (ExitStatus(report) == 0) return true;
    // Just the errors are listed, as they are what blocks sharing; a pack with warnings alone
    // passes.
    for (const Finding& finding : report.Findings)
        if (finding.Level == Severity::Error) out << FindingLine(finding) << '\n';
    err << "内容包 " << pack.toStdString() << " 有错误，课上会出问题：请先改正，再分享。" << std::endl;
    return false;
}

}  // namespace

// Returns 0 when the archive is written, 1 when the pack itself must be changed first, 2 when
// reading or writing failed, and 130 when the user stopped it.
int ExportPack(const QString& pack, const QString& file, std::ostream& out, std::ostream& err) {
    if (!QFileInfo(pack).isDir() || !QFileInfo(pack).isReadable()) {
        err << "读不了文件夹 " << pack.toStdString() << std::endl;
        return 2;
    }
    ShareManifest manifest;
    if (!PackIsReady(pack, out, err, manifest.Items)) return 1;
    const QDir folder(QFileInfo(pack).absoluteFilePath());
    try {
        const std::map<std::string, std::string> names = PackFileNames(folder, out);
        manifest.Title = TitleOf(folder);
        manifest.Tool = QString("tesselka-pack %1").arg(TESSELKA_VERSION);
        manifest.Files = ListFiles(folder, names);
        // Preview is an argument here, so the picture is decoded and made small before
        // WriteArchive creates its writer.
        WriteArchive(folder, file, manifest, Preview(folder, names));
    } catch (const FileRefused& refused) {
        err << refused.what() << "。没有写文件。" << std::endl;
        return 1;
    } catch (const WriteFailed& failed) {
        err << failed.what() << "。没有写文件。" << std::endl;
        return 2;
    } catch (const Stopped&) {
        err << "已中断，没有写文件。" << std::endl;
        // The shell's usual status for a program ended by Ctrl-C: 128 plus signal number 2.
        return 130;
    }
    out << "已把内容包“" << manifest.Title.toStdString() << "”（" << manifest.Items << " 项，" << manifest.Files.size()
        << " 个文件）写进 " << file.toStdString() << std::endl;
    return 0;
}
