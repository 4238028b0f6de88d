// SPDX-License-Identifier: GPL-3.0-or-later
#include "share_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <QCryptographicHash>
#include <QFile>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "share_names.h"
#include "utf8_locale.h"

namespace {

using Archive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Chunk = std::function<void(const char*, std::size_t)>;

// Streams a zip archive once from front to back and hands its files to a ShareSink. ReadEntries
// takes the manifest from the first entry, lets FileChecks admit each later entry against it, and
// has ReadFile inflate and hash the bytes while the sink receives them. At the end FileChecks
// confirms that no listed file is missing. Failures found along the way throw ArchiveRefused, by
// which time the sink may already hold earlier files and part of the current one.
const std::string Damaged = "文件不完整或已损坏（也许没有复制完），请重新复制一份";

[[noreturn]] void Refuse(const std::string& why) { throw ArchiveRefused(why); }

Archive NewReader() {
    Archive reader(archive_read_new(), archive_read_free);
    if (!reader) Refuse("内存不够");
    // A stream: entries in the order they are stored, each read once; the
    // archive's own directory at its end is never trusted.
    archive_read_support_format_zip_streamable(reader.get());
    archive_read_set_options(reader.get(), "hdrcharset=UTF-8");
    return reader;
}

// The next entry, or null at the archive's clean end.
archive_entry* NextEntry(archive* reader) {
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(reader, &entry);
    if (result == ARCHIVE_EOF) return nullptr;
    // Even a mere warning from libarchive counts as damage; only a plain OK passes.
    if (result != ARCHIVE_OK) Refuse(Damaged);
    return entry;
}

std::string EntryName(archive_entry* entry) {
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name) Refuse("文件里有名字读不出的条目");
    // Copied into a string, since the pointer belongs to the entry, which libarchive reuses for
    // the next header.
    return name;
}

void RefuseUnlessPlainFile(archive_entry* entry, const std::string& name) {
    const std::string shown = ShownName(name);
    // Links are tested before the type, because a hard link can carry the type of a regular file.
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)) Refuse(shown + " 是链接，不是普通文件");
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG: return;
    case AE_IFDIR: Refuse(shown + " 是文件夹，不是普通文件");
    case AE_IFLNK: Refuse(shown + " 是链接，不是普通文件");
    case AE_IFCHR:
    case AE_IFBLK: Refuse(shown + " 是设备，不是普通文件");
    default: Refuse(shown + " 不是普通文件");
    }
}

// Inflates the entry's bytes into `chunk`, refusing once more than `most`
// have come out: what counts is what inflates, not what the entry declares.
qint64 ReadData(archive* reader, qint64 most, const std::string& shown, const Chunk& chunk) {
    qint64 total = 0;
    for (;;) {
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(reader, &block, &size, &offset);
        if (result == ARCHIVE_EOF) return total;
        // Blocks must follow each other without a gap; a jump in the offset would stand for bytes
        // that were neither counted nor hashed.
        if (result != ARCHIVE_OK || offset != total) Refuse(Damaged);
        // total never exceeds most, so the subtraction cannot go negative. With most 100 and total
        // 90, a block of 11 is refused before chunk sees any of it.
        if (qint64(size) > most - total) Refuse(shown + " 解压后比清单上写的大（可能是“压缩炸弹”）");
        total += qint64(size);
        chunk(static_cast<const char*>(block), size);
    }
}

ShareManifest ReadManifestEntry(archive* reader) {
    archive_entry* entry = NextEntry(reader);
    // An archive with no entries at all ends here too, with the same message.
    if (!entry || EntryName(entry) != Share::ManifestName) Refuse("这不是 tesselka 内容包文件：开头没有清单 tesselka.json");
    RefuseUnlessPlainFile(entry, Share::ManifestName);
    QByteArray json;
    ReadData(reader, Share::MostManifestBytes, Share::ManifestName,
             [&](const char* data, std::size_t size) { json.append(data, qsizetype(size)); });
    return ParseManifest(json);
}

class FileChecks {
public:
    explicit FileChecks(const ShareManifest& manifest) {
        // The map points into manifest.Files, so the manifest must outlive this object and its
        // list must not change meanwhile.
        for (const SharedFile& file : manifest.Files) Listed_.emplace(file.Name, &file);
    }

    // The manifest's entry of this name, once the name and type passed.
    const SharedFile& Admit(archive_entry* entry, const std::string& name) {
        const std::string problem = NameProblem(name);
        if (!problem.empty()) Refuse(ShownName(name) + "：" + problem);
        RefuseUnlessPlainFile(entry, name);
        // Compared in folded form, so "image/7.jpg" followed by "IMAGE/7.jpg" is a repeat, while
        // the lookup below wants the manifest's exact spelling.
        if (!Seen_.insert(FoldedName(name)).second) Refuse(name + " 出现了两次（不分大小写）");
        const auto listed = Listed_.find(name);
        if (listed == Listed_.end()) Refuse(name + " 不在清单里");
        return *listed->second;
    }

    void RefuseUnlessComplete() const {
        // Folded names suffice here: Admit let through only exact listed names, and ParseFiles
        // allows no two that fold alike.
        for (const auto& [name, file] : Listed_)
            if (!Seen_.count(FoldedName(name))) Refuse(Damaged + "：缺少 " + name);
    }

private:
    std::map<std::string, const SharedFile*> Listed_;
    std::set<std::string> Seen_;
};

// The sink gets BeginFile, then Append for each block, then EndFile. The hash is known only after
// the last byte, so a sink must treat a file as unfinished until EndFile; after a failure that
// call never comes.
void ReadFile(archive* reader, const SharedFile& file, ShareSink& sink) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sink.BeginFile(file.Name);
    const qint64 size = ReadData(reader, file.Size, file.Name, [&](const char* data, std::size_t length) {
        hash.addData(QByteArrayView(data, qsizetype(length)));
        sink.Append(data, length);
    });
    // ReadData has already refused anything larger, so a difference here means too few bytes.
    if (size != file.Size) Refuse(file.Name + " 比清单上写的小：" + Damaged);
    if (hash.result() != file.Sha256) Refuse(file.Name + " 的校验和不对：" + Damaged);
    sink.EndFile();
}

ShareManifest ReadEntries(archive* reader, ShareSink& sink) {
    const ShareManifest manifest = ReadManifestEntry(reader);
    sink.Manifest(manifest);
    FileChecks checks(manifest);
    bool previewSeen = false;
    while (archive_entry* entry = NextEntry(reader)) {
        const std::string name = EntryName(entry);
        // The preview is not in the manifest, so it is skipped before Admit could refuse it. Its
        // bytes are still inflated, within their own limit, and dropped; a second preview goes
        // through Admit like any other name.
        if (name == Share::PreviewName && !previewSeen) {
            previewSeen = true;
            RefuseUnlessPlainFile(entry, name);
            ReadData(reader, Share::MostPreviewBytes, name, [](const char*, std::size_t) {});
            continue;
        }
        // Admit runs before ReadFile starts, so the sink hears nothing of an entry that is
        // refused.
        ReadFile(reader, checks.Admit(entry, name), sink);
    }
    checks.RefuseUnlessComplete();
    return manifest;
}

Archive OpenFile(const QString& path) {
    Archive reader = NewReader();
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK)
        Refuse("打不开这个文件，或它不是 zip 格式的内容包");
    return reader;
}

}  // namespace

ShareManifest ReadSharedPack(const QString& path, ShareSink& sink) {
    // Declared before the reader, so it is destroyed after it and stays in force for the whole
    // read.
    const Utf8Locale names;
    const Archive reader = OpenFile(path);
    return ReadEntries(reader.get(), sink);
}

ShareManifest ReadSharedPack(const void* bytes, std::size_t size, ShareSink& sink) {
    const Utf8Locale names;
    const Archive reader = NewReader();
    // libarchive reads from the caller's memory without copying it, so the bytes must stay valid
    // until this returns.
    if (archive_read_open_memory(reader.get(), bytes, size) != ARCHIVE_OK) Refuse("这不是 zip 格式的内容包");
    return ReadEntries(reader.get(), sink);
}

ShareManifest ReadShareManifest(const QString& path) {
    const Utf8Locale names;
    const Archive reader = OpenFile(path);
    // Stops after the first entry, so success says nothing about the files that follow.
    return ReadManifestEntry(reader.get());
}
