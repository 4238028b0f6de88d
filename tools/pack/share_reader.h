// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a shared pack (FILE.tesselka) with libarchive as a stream: the
// manifest first, then each file, checked before a byte of it is handed on
// (a plain file, a name a pack may hold, once in any letter case, listed in
// the manifest) and while it is inflated (never more bytes than the
// manifest lists, whatever the archive declares), its SHA-256 compared at
// its end. Nothing here writes: the sink decides where the bytes go.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

#include "share_manifest.h"

class ShareSink {
public:
    virtual ~ShareSink() = default;
    // Called once the manifest is read, before any file.
    virtual void Manifest(const ShareManifest&) {}
    virtual void BeginFile(const std::string& name) = 0;
    virtual void Append(const char* data, std::size_t size) = 0;
    // The file's bytes are complete and their checksum is right.
    virtual void EndFile() = 0;
};

// Each raises ArchiveRefused, in words for a teacher, for an archive that is
// not a whole and honest shared pack; every file of the manifest has then
// reached the sink, once.
ShareManifest ReadSharedPack(const QString& path, ShareSink& sink);
ShareManifest ReadSharedPack(const void* bytes, std::size_t size, ShareSink& sink);
// Only the manifest, for a look before the pack is unpacked.
ShareManifest ReadShareManifest(const QString& path);
