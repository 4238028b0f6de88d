// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_prefetch.h"
#include "platform/file_io.h"
#include "formats/picture.h"

#include <QDateTime>
#include <QFileInfo>

#include <exception>
#include <future>
#include <mutex>
#include <utility>
#include <string>

namespace {

// Decodes pictures on other threads and hands one over only if the file's size and modification
// time still match those taken before it was read. PrefetchPicture and TakePrefetchedPicture share
// one static slot that has no lock, so both must be called from the same thread. PicturesAhead has
// one worker go through a list, sharing its state with the owner under a mutex.
struct FileStamp {
    qint64 Size = -1;
    QDateTime Modified;
    bool operator==(const FileStamp&) const = default;
};

// A file that does not exist gets size -1 and no date. Two such stamps are equal, so a file
// missing both times counts as unchanged and its load error still reaches the taker.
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
    // Without this wait the new decode would start beside the old one, as the new value is built
    // before the old future is let go.
    if (pending) pending->Decoded.wait();
    const std::string path(programPath);
    // Braces evaluate left to right, so the stamp is taken before the decode can start reading.
    pending = Prefetch{path, placeSize, fit, StampOf(path),
                       std::async(std::launch::async, [path, placeSize, fit] { return LoadPicture(path, placeSize, fit); })};
}

std::optional<QImage> TakePrefetchedPicture(std::string_view programPath, QSize placeSize, PictureFit fit) {
    std::optional<Prefetch>& pending = Pending();
    if (!pending || pending->Path != programPath || pending->PlaceSize != placeSize ||
        pending->Fit != fit)
        return std::nullopt;
    // The slot is emptied before the checks below, so a prefetch is used up even when its file has
    // changed or its decode threw.
    Prefetch taken = std::move(*pending);
    pending.reset();
    // The stamp is taken again after the decode, so a file changed while it
    // was read is read again.
    taken.Decoded.wait();
    if (StampOf(taken.Path) != taken.Stamp) return std::nullopt;
    return taken.Decoded.get();
}

struct PicturesAhead::Pending {
    struct Picture {
        Asked What;
        FileStamp Stamp;  // taken before the file was read
        std::optional<QImage> Decoded;
        bool Done = false;
    };
    std::mutex Lock;
    std::vector<Picture> Pictures;
    // Checked under Lock before each picture and again before a result is stored.
    bool Dropped = false;
};

PicturesAhead::~PicturesAhead() {
    // Dropping first lets the worker stop after its current picture instead of finishing the list.
    Drop();
    if (Worker_.valid()) Worker_.wait();
}

void PicturesAhead::Drop() {
    if (!Pending_) return;
    const std::lock_guard<std::mutex> hold(Pending_->Lock);
    Pending_->Dropped = true;
    Pending_->Pictures.clear();
    Pending_.reset();
}

void PicturesAhead::Start(std::vector<Asked> asked) {
    Drop();
    // The decode asked for before has long ended by now (a round lies
    // between two starts); at worst this waits for its last picture.
    if (Worker_.valid()) Worker_.wait();
    auto pending = std::make_shared<Pending>();
    for (Asked& each : asked) pending->Pictures.push_back({std::move(each), {}, std::nullopt, false});
    Pending_ = pending;
    Worker_ = std::async(std::launch::async, [pending] {
        for (std::size_t i = 0;; ++i) {
            Asked what;
            {
                const std::lock_guard<std::mutex> hold(pending->Lock);
                if (pending->Dropped || i >= pending->Pictures.size()) return;
                // Copied, because the decode runs without the lock and Drop may clear the list
                // meanwhile.
                what = pending->Pictures[i].What;
            }
            const FileStamp stamp = StampOf(what.Path);
            std::optional<QImage> decoded;
            try {
                decoded = LoadPicture(what.Path, what.Place, what.Fit);
            } catch (const std::exception&) {
                // Left to the deal, which decodes it again and shows its error.
            }
            const std::lock_guard<std::mutex> hold(pending->Lock);
            // After a Drop the list is empty and index i no longer valid.
            if (pending->Dropped) return;
            pending->Pictures[i].Stamp = stamp;
            pending->Pictures[i].Decoded = std::move(decoded);
            pending->Pictures[i].Done = true;
        }
    });
}

std::optional<QImage> PicturesAhead::Take(const Asked& asked) {
    if (!Pending_) return std::nullopt;
    std::optional<QImage> picture;
    FileStamp stamp;
    {
        const std::lock_guard<std::mutex> hold(Pending_->Lock);
        for (Pending::Picture& each : Pending_->Pictures)
            if (each.Done && each.Decoded && each.What == asked) {
                // Taking empties the entry, so a picture asked for twice serves two calls.
                picture = std::exchange(each.Decoded, std::nullopt);
                stamp = each.Stamp;
                break;
            }
    }
    if (!picture || StampOf(asked.Path) != stamp) return std::nullopt;
    return picture;
}
