// SPDX-License-Identifier: GPL-3.0-or-later
// tesselka-pack export: a pack as one file to share (FILE.tesselka), a zip
// archive whose first entry is the manifest (format version, title, item
// count, the tool's version, each file's size and SHA-256), then a preview
// picture and the pack's files. Only the files a pack may hold go in; the
// archive is written beside FILE and renamed into place, so FILE is made
// whole or not at all.
#pragma once

#include <QString>
#include <ostream>

// Exit status: 0 written, 1 the pack has errors a class would meet or a
// file too large to share, 2 a file could not be read or written, 130
// stopped.
int ExportPack(const QString& pack, const QString& file, std::ostream& out, std::ostream& err);
