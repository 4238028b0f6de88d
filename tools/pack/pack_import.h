// SPDX-License-Identifier: GPL-3.0-or-later
// tesselka-pack import: a shared pack (FILE.tesselka) unpacked into a new
// folder, whole or not at all. The archive is read as a stream and checked
// before anything lands (share_reader); the files go into a hidden build
// folder beside the new one, which is renamed into place once every file
// and checksum was right, and then the pack is checked as `check` does.
#pragma once

#include <QString>
#include <ostream>

struct ImportRequest {
    QString Archive;
    QString Folder;   // the new pack's folder: new or empty
    QString Library;  // or, instead: a folder of packs, the pack going under its title, once
};

// Exit status: 0 imported and the check found no error, 1 the archive was
// refused or the check found an error, 2 a file or folder could not be read
// or written, 130 stopped. With a library, the pack's folder is the one line
// printed on `out` (everything else goes to `err`), also when it was there
// already.
int ImportPack(const ImportRequest& request, std::ostream& out, std::ostream& err);
