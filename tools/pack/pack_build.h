// SPDX-License-Identifier: GPL-3.0-or-later
// A new content pack built in a hidden folder beside the one it replaces,
// then swapped in with one rename: a pack is replaced whole or not at all.
// Whatever stops the tool (an error, a full disk, Ctrl-C, a kill) leaves the
// old pack as it was or the new one complete, never a mix of the two.
//
// Nothing is ever written through a symbolic link: every file is created new
// in the build folder, and the old pack's links are carried over as links.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>
#include <utility>

// A write, a flush or a rename that failed, in plain words naming the file.
struct WriteFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "磁盘已满" for ENOSPC and the like: the reason of a failed call in words a
// teacher understands.
QString ReasonOfError(int error);

// A new file of a build written in pieces, as a pack read from an archive
// arrives: no more of it is held in memory than the piece being written.
class PackFileWriter {
public:
    PackFileWriter(int fd, QString shownPath) : Fd_(fd), Shown_(std::move(shownPath)) {}
    ~PackFileWriter();
    PackFileWriter(const PackFileWriter&) = delete;
    PackFileWriter& operator=(const PackFileWriter&) = delete;

    void Append(const char* data, qint64 size);
    // Closes the file, raising WriteFailed when the close reports an error.
    void Finish();

private:
    int Fd_ = -1;
    QString Shown_;
};

class PackBuild {
public:
    // Creates the empty build folder beside packFolder, after removing the
    // build folders an earlier run left there when it was killed.
    explicit PackBuild(const QString& packFolder);
    // Removes the build folder unless it was swapped in.
    ~PackBuild();
    PackBuild(const PackBuild&) = delete;
    PackBuild& operator=(const PackBuild&) = delete;

    // Writes a new file (relative: "image/1.jpg"), creating its folders.
    void Write(const QString& relative, const QByteArray& bytes);
    // The same, for a file that arrives in pieces.
    std::unique_ptr<PackFileWriter> Create(const QString& relative);
    // Carries a file, a folder's tree or a link of the old pack over
    // unchanged (hard-linked where the file system can, else copied).
    void Keep(const QString& relative);
    // Flushes everything to the disk and puts the new pack in the old one's
    // place; the old pack is then removed.
    void Commit();

private:
    void MakeFolders(const QString& relative);
    void CopyFile(const QString& from, const QString& to);
    void SwapIn();

    QString PackFolder_;
    QString BuildFolder_;
    bool Committed_ = false;
    int Lock_ = -1;  // held on the build folder, so a make beside this one leaves it alone
};
