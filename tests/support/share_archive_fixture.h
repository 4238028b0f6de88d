// SPDX-License-Identifier: GPL-3.0-or-later
// Shared packs (FILE.tesselka) written byte by byte for the import's tests
// and the fuzz seeds: an honest one, and one for each way an archive from
// outside can lie (a bomb, sizes that lie, names twice, path escapes, a link,
// a device, a cut archive, a wrong checksum...). libarchive's own writer
// would refuse to write most of these, so the zip records are laid out here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipTestEntry {
    std::string Name;
    std::string Stored;        // the bytes in the archive, deflated or not
    bool Deflated = true;
    std::uint32_t Crc = 0;
    std::uint64_t Size = 0;    // what the headers declare the entry inflates to
    std::uint32_t UnixMode = 0100644;
};

// An entry holding `bytes`, deflated, with its true CRC and size.
ZipTestEntry ZipFile(std::string name, const std::string& bytes, std::uint32_t unixMode = 0100644);
// A symbolic link to `target`.
ZipTestEntry ZipLink(std::string name, const std::string& target);
// An entry of `count` zero bytes, deflated a megabyte at a time (1 GiB of
// zeros takes about 1 MB).
ZipTestEntry ZipZeros(std::string name, std::uint64_t count);
// The archive: local records, the central directory and its end.
std::string ZipArchive(const std::vector<ZipTestEntry>& entries);

struct SharedFileBytes {
    std::string Name;
    std::string Bytes;
    std::int64_t ListedSize = -1;  // what the manifest says, if not the bytes' size
};

// A pack's files as a shared pack: the manifest listing `listed` (name and
// the bytes whose size and checksum it gives), then `entries` as they are.
std::string SharedPackArchive(const std::vector<SharedFileBytes>& listed, std::vector<ZipTestEntry> entries,
                              const std::string& title = "测试包");
// The same, with each listed file stored honestly.
std::string HonestSharedPack(const std::vector<SharedFileBytes>& files, const std::string& title = "测试包");

struct HostileArchive {
    const char* Label;   // also the seed's file name
    std::string Bytes;
    const char* Reason;  // a part of the refusal the teacher reads
};

// Every way a shared pack from outside is refused, each over a small pack.
std::vector<HostileArchive> HostileSharedPacks();
