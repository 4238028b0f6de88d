// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/share_archive_fixture.h"

#include <zlib.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// Appends the low 16 bits, least significant byte first whatever the host's byte order, and drops
// anything higher: 0x5a21 goes out as 21 5a.
void Put16(std::string& out, std::uint32_t value) {
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

// The low half goes first, so the four bytes come out little-endian too: 0x04034b50 is written as
// 50 4b 03 04, which begins with "PK".
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// Raw deflate (no zlib header), as zip stores it, fed in pieces.
class Deflater {
public:
    Deflater() {
        // The negative window size is what makes zlib leave out its own header and trailer; the
        // zip records carry the CRC instead.
        if (deflateInit2(&Stream_, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
    }
    ~Deflater() { deflateEnd(&Stream_); }
    // May be called many times, with `last` true on the final call alone. Stream_ keeps its
    // history between calls, so a repeat can refer back into an earlier piece.
    void Feed(const std::string& bytes, bool last) {
        // The cast only satisfies zlib's pointer type: deflate reads the input and does not write
        // it. The loop uses up all of `bytes` before returning, so the caller may drop them
        // afterwards.
        Stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        Stream_.avail_in = uInt(bytes.size());
        char buffer[1 << 16];
        int result = Z_OK;
        do {
            Stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            Stream_.avail_out = sizeof buffer;
            // A completely filled buffer may mean that more output is waiting, so the loop goes
            // round again. On the last piece it also goes on until zlib reports the end of the
            // stream.
            result = deflate(&Stream_, last ? Z_FINISH : Z_NO_FLUSH);
            Out_.append(buffer, sizeof buffer - Stream_.avail_out);
        } while (Stream_.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    // Call once, after the last piece: until then zlib may still hold back output. The bytes are
    // moved out, not copied.
    std::string Take() { return std::move(Out_); }

private:
    // Zeroed because deflateInit2 reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream Stream_{};
    std::string Out_;
};

// The run of fields that the local and the central record share, in the same order. Callers write
// the signature before it and the name's length after it. The entry's claims go in unchecked, so
// both records repeat the same lie.
void PutRecord(std::string& out, const ZipTestEntry& entry) {
    Put16(out, 20);                          // version needed
    Put16(out, 0x0800);                      // names in UTF-8
    Put16(out, entry.Deflated ? 8 : 0);
    Put16(out, 0);                           // time
    Put16(out, 0x5a21);                      // date: 2025-01-01
    Put32(out, entry.Crc);
    // The stored length is the real one even when Size lies, so a reader can still find where the
    // next record starts.
    Put32(out, std::uint32_t(entry.Stored.size()));
    Put32(out, std::uint32_t(entry.Size));
}

std::string Sha256Hex(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// The checksum is of file.Bytes even when ListedSize replaces the size, so a listing can
// contradict itself on purpose. A ListedSize of 0 counts as given; only a negative one falls back
// to the real length.
std::string Manifest(const std::vector<SharedFileBytes>& listed, const std::string& title) {
    QJsonArray files;
    for (const SharedFileBytes& file : listed)
        files.append(QJsonObject{{"name", QString::fromStdString(file.Name)},
                                 {"size", double(file.ListedSize >= 0 ? file.ListedSize : std::int64_t(file.Bytes.size()))},
                                 {"sha256", QString::fromStdString(Sha256Hex(file.Bytes))}});
    const QJsonObject manifest{{"format", 1}, {"title", QString::fromStdString(title)}, {"items", 5},
                               {"tool", "tesselka-pack test"}, {"files", files}};
    return QJsonDocument(manifest).toJson().toStdString();
}

}  // namespace

ZipTestEntry ZipFile(std::string name, const std::string& bytes, std::uint32_t unixMode) {
    Deflater deflater;
    deflater.Feed(bytes, true);
    // Zip's CRC covers the bytes before compression.
    const std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
    return {std::move(name), deflater.Take(), true, crc, bytes.size(), unixMode};
}

ZipTestEntry ZipLink(std::string name, const std::string& target) {
    // Going through ZipFile gives the CRC and size of the target, and these still hold once the
    // deflated bytes are replaced by the plain ones below.
    ZipTestEntry link = ZipFile(std::move(name), target, 0120777);
    link.Stored = target;  // a link's target is stored as it is
    link.Deflated = false;
    return link;
}

ZipTestEntry ZipZeros(std::string name, std::uint64_t count) {
    Deflater deflater;
    const std::string megabyte(1 << 20, '\0');
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t done = 0; done < count;) {
        const std::string piece = megabyte.substr(0, std::size_t(std::min<std::uint64_t>(count - done, megabyte.size())));
        // Raised before Feed, so that `done == count` marks the final piece: for 1 GiB that is the
        // 1024th, and the stream is ended there.
        done += piece.size();
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), uInt(piece.size()));
        deflater.Feed(piece, done == count);
    }
    return {std::move(name), deflater.Take(), true, std::uint32_t(crc), count, 0100644};
}

namespace {

// A link's or device's mode goes into the local record too, in the "xl"
// field libarchive's own writer adds: a reader of the stream never sees the
// central directory. A plain file's record stays as a DOS zip tool writes it,
// whose backslashes libarchive turns into '/'.
std::string LocalExtra(const ZipTestEntry& entry) {
    std::string extra;
    if (entry.UnixMode == 0100644) return extra;
    // Written low byte first, this is the text "xl".
    Put16(extra, 0x6c78);
    // The length of what follows: one byte of flags, two for "made by" and four for the
    // attributes.
    Put16(extra, 7);
    extra += char(0x05);  // made by, external attributes
    Put16(extra, (3 << 8) | 20);
    // The mode sits in the upper half: a link's 0120777 is 0xA1FF, written as 0xA1FF0000.
    Put32(extra, entry.UnixMode << 16);
    return extra;
}

void PutDirectoryRecord(std::string& directory, const ZipTestEntry& entry, std::uint32_t offset) {
    Put32(directory, 0x02014b50);
    Put16(directory, (3 << 8) | 20);  // made on Unix: the mode is in the external attributes
    PutRecord(directory, entry);
    Put16(directory, std::uint32_t(entry.Name.size()));
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, entry.UnixMode << 16);
    Put32(directory, offset);
    directory += entry.Name;
}

}  // namespace

// Writes the entries in the order given, repeated names included. One pass builds the local
// records and the directory side by side, and the directory is appended at the end.
std::string ZipArchive(const std::vector<ZipTestEntry>& entries) {
    std::string archive, directory;
    for (const ZipTestEntry& entry : entries) {
        // Must come before anything of this entry is appended: the archive's size at this moment
        // is the offset of its local record, 0 for the first.
        PutDirectoryRecord(directory, entry, std::uint32_t(archive.size()));
        const std::string extra = LocalExtra(entry);
        Put32(archive, 0x04034b50);
        PutRecord(archive, entry);
        Put16(archive, std::uint32_t(entry.Name.size()));
        Put16(archive, std::uint32_t(extra.size()));
        archive += entry.Name + extra + entry.Stored;
    }
    // Taken before the directory is appended, for the same reason.
    const std::uint32_t directoryOffset = std::uint32_t(archive.size());
    archive += directory;
    Put32(archive, 0x06054b50);
    // Two 16-bit disk numbers, both zero, written as one.
    Put32(archive, 0);
    Put16(archive, std::uint32_t(entries.size()));
    Put16(archive, std::uint32_t(entries.size()));
    Put32(archive, std::uint32_t(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

std::string SharedPackArchive(const std::vector<SharedFileBytes>& listed, std::vector<ZipTestEntry> entries,
                              const std::string& title) {
    // The manifest becomes the first entry. Nothing compares `listed` with `entries`, which lets a
    // test make them disagree.
    entries.insert(entries.begin(), ZipFile("tesselka.json", Manifest(listed, title)));
    return ZipArchive(entries);
}

std::string HonestSharedPack(const std::vector<SharedFileBytes>& files, const std::string& title) {
    std::vector<ZipTestEntry> entries;
    for (const SharedFileBytes& file : files) entries.push_back(ZipFile(file.Name, file.Bytes));
    return SharedPackArchive(files, entries, title);
}

namespace {

// Five lines, matching the "items" count of 5 that Manifest writes.
const std::string Catalogue = "A\r\nB\r\nC\r\nD\r\nE\r\n";
const std::string Picture(2000, 'J');

std::vector<SharedFileBytes> SmallPack() { return {{"image/0.txt", Catalogue}, {"image/1.jpg", Picture}}; }

// The small pack's manifest over its catalogue and, in place of its picture, `entry`.
std::string WithPicture(ZipTestEntry entry) {
    return SharedPackArchive(SmallPack(), {ZipFile("image/0.txt", Catalogue), std::move(entry)});
}

// The listed files are all present and true, so the added entry is the only thing out of line.
std::string WithExtra(ZipTestEntry entry) {
    return SharedPackArchive(SmallPack(), {ZipFile("image/0.txt", Catalogue), ZipFile("image/1.jpg", Picture),
                                           std::move(entry)});
}

std::string Bomb() {
    std::vector<SharedFileBytes> listed = SmallPack();
    listed[1].ListedSize = 64 << 20;  // the most a file may be
    // The zip headers tell the truth here, 1 GiB, which is sixteen times the size listed.
    return SharedPackArchive(listed, {ZipFile("image/0.txt", Catalogue), ZipZeros("image/1.jpg", 1ull << 30)});
}

// Header and manifest agree on 100 bytes, so only inflating the entry shows that it holds 10 MiB.
std::string LyingSize() {
    ZipTestEntry entry = ZipFile("image/1.jpg", std::string(10 << 20, 'J'));
    entry.Size = 100;
    std::vector<SharedFileBytes> listed = SmallPack();
    listed[1].ListedSize = 100;
    return SharedPackArchive(listed, {ZipFile("image/0.txt", Catalogue), entry});
}

std::string Cut() {
    const std::string whole = HonestSharedPack({{"image/0.txt", Catalogue}, {"image/1.jpg", std::string(1 << 20, 'J') + Picture}});
    // The end record (22 bytes) and the directory (173) make up 195 of the 600, so the cut reaches
    // some 405 bytes into the picture's data. The extra megabyte is there for this: 2000 equal
    // bytes would deflate to far less than that.
    return whole.substr(0, whole.size() - 600);
}

std::string BadChecksum() {
    std::string other = Picture;
    // The length stays 2000 and ZipFile computes a CRC that fits the changed bytes, so only the
    // manifest's SHA-256 disagrees.
    other[1000] = 'K';
    return WithPicture(ZipFile("image/1.jpg", other));
}

// Two million values in a manifest of 4 MiB, which parsed would cost many
// times its size.
std::string ManifestOfTinyValues() {
    std::string values;
    for (int value = 0; value < 2'000'000; ++value) values += "0,";
    // The closing 0 follows the last comma, so the text is well-formed JSON and is odd only in its
    // number of values.
    const std::string manifest = R"({"format":1,"title":"x","items":5,"files":[)" + values + "0]}";
    return ZipArchive({ZipFile("tesselka.json", manifest)});
}

std::vector<ZipTestEntry> PlainEntries() {
    return {ZipFile("image/0.txt", Catalogue), ZipFile("image/1.jpg", Picture)};
}

}  // namespace

std::vector<HostileArchive> HostileSharedPacks() {
    // Each call builds all of them anew, deflating a gigabyte for the bomb, so keep the result
    // rather than calling again. The link and the device take the picture's listed name, so the
    // name itself gives no ground for refusal.
    return {
        {"bomb", Bomb(), "压缩炸弹"},
        {"lying-size", LyingSize(), "比清单上写的大"},
        {"same-name-twice", WithExtra(ZipFile("image/1.jpg", Picture)), "出现了两次"},
        {"same-name-other-case", WithExtra(ZipFile("Image/1.JPG", Picture)), "出现了两次"},
        {"dot-dot", WithExtra(ZipFile("image/../../escaped.jpg", Picture)), "路径里有 .."},
        {"absolute", WithExtra(ZipFile("/tmp/tesselka-escaped/image/1.jpg", Picture)), "绝对路径"},
        {"backslash-escape", WithExtra(ZipFile("image\\..\\..\\escaped.jpg", Picture)), "路径里有 .."},
        {"link", WithPicture(ZipLink("image/1.jpg", "/etc/passwd")), "是链接"},
        {"device", WithPicture(ZipFile("image/1.jpg", "", 0020644)), "是设备"},
        {"cut", Cut(), "不完整"},
        {"bad-checksum", BadChecksum(), "校验和不对"},
        {"no-manifest", ZipArchive(PlainEntries()), "没有清单"},
        {"not-a-pack-file", WithExtra(ZipFile("image/run.sh", "rm -rf ~")), "不是内容包里会有的文件"},
        {"colon", WithExtra(ZipFile("image/1.jpg:stream", Picture)), "冒号"},
        {"control-character", WithExtra(ZipFile("image/\n1.jpg", Picture)), "控制字符"},
        {"missing-file", SharedPackArchive(SmallPack(), {ZipFile("image/0.txt", Catalogue)}), "缺少 image/1.jpg"},
        {"manifest-of-tiny-values", ManifestOfTinyValues(), "列出的文件太多"},
        {"title-escapes", HonestSharedPack(SmallPack(), "../../escaped"), "名称"},
        {"not-zip", std::string(4096, 'Z'), "不是 zip 格式"},
    };
}
