// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_prefetch.h"
#include "platform/file_io.h"
#include "formats/picture.h"

#include <QDateTime>
#include <QFileInfo>

#include <exception>
#include <future>
#include <string>

namespace {

struct FileStamp {
    qint64 Size = -1;
    QDateTime Modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& programPath) {
    const QFileInfo info(QString::fromStdString(HostPath(programPath)));
    return info.exists() ? FileStamp{info.size(), info.lastModified()} : FileStamp{};
}

struct Prefetch {
    std::string Path;
    QSize PlaceSize;
    PictureFit Fit;
    FileStamp Stamp;
    std::future<QImage> Decoded;
};

std::optional<Prefetch>& Pending() {
    static std::optional<Prefetch> pending;
    return pending;
}

}  // namespace

void PrefetchPicture(std::string_view programPath, QSize placeSize, PictureFit fit) {
    std::optional<Prefetch>& pending = Pending();
    if (pending) pending->Decoded.wait();
    const std::string path(programPath);
    pending = Prefetch{path, placeSize, fit, StampOf(path),
                       std::async(std::launch::async, [path, placeSize, fit] { return LoadPicture(path, placeSize, fit); })};
}

std::optional<QImage> TakePrefetchedPicture(std::string_view programPath, QSize placeSize, PictureFit fit) {
    std::optional<Prefetch>& pending = Pending();
    if (!pending || pending->Path != programPath || pending->PlaceSize != placeSize ||
        pending->Fit != fit)
        return std::nullopt;
    Prefetch taken = std::move(*pending);
    pending.reset();
    // The stamp is taken again after the decode, so a file changed while it
    // was read is read again.
    taken.Decoded.wait();
    if (StampOf(taken.Path) != taken.Stamp) return std::nullopt;
    return taken.Decoded.get();
}
