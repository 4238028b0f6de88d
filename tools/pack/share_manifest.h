// SPDX-License-Identifier: GPL-3.0-or-later
// The manifest of a shared pack (FILE.tesselka, a zip archive): the first
// entry of the archive, naming every file of the pack with its size and
// SHA-256, so the archive is checked against what its maker wrote rather
// than against what it says of itself.
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

// An archive that is no shared pack, or a hostile one: the message says
// why in words for a teacher.
struct ArchiveRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace Share {

inline constexpr int Format = 1;
inline constexpr const char* ManifestName = "tesselka.json";
inline constexpr const char* PreviewName = "tesselka-preview.jpg";

// What an archive may cost, counted on the bytes actually inflated. The
// largest file a pack needs is a 32 MiB clip; the sample pack is 3 MiB.
inline constexpr qint64 MostManifestBytes = 4 << 20;
inline constexpr qint64 MostPreviewBytes = 1 << 20;
inline constexpr qint64 MostFileBytes = 64 << 20;
inline constexpr qint64 MostPackBytes = 256 << 20;
inline constexpr int MostTitleCharacters = 64;

}  // namespace Share

struct SharedFile {
    std::string Name;  // relative, with '/': "image/7.jpg"
    qint64 Size = 0;
    QByteArray Sha256;  // 32 raw bytes
};

struct ShareManifest {
    QString Title;  // the pack's folder name; a folder is named after it on import
    int Items = 0;
    QString Tool;  // "tesselka-pack 1.0.0"
    std::vector<SharedFile> Files;
};

QByteArray ManifestJson(const ShareManifest& manifest);
// Raises ArchiveRefused for a manifest that is not one, names a file twice
// or outside the pack, or promises more than a pack may cost.
ShareManifest ParseManifest(const QByteArray& json);

// Empty when the title can name a folder; else why not.
QString TitleProblem(const QString& title);
// Whether a title may hold the character (a title names a folder).
bool IsTitleCharacter(QChar c);
