// SPDX-License-Identifier: GPL-3.0-or-later
// A picture decoded ahead, on a thread of its own, while the UI thread waits
// anyway (the start-up pause): the start page is ready when it is shown.
#pragma once

#include <QImage>
#include <QSize>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/picture.h"

// Starts reading and decoding the picture file for the given place and fit
// (see LoadPicture).
// Only the last picture asked for is kept.
void PrefetchPicture(std::string_view programPath, QSize placeSize, PictureFit fit);

// The prefetched picture of that file, place and fit, or nothing when there
// is none (another file, another place or fit, or the file changed since it was read).
// Waits for a decode that is still going on. A file that could not be read or
// decoded gives its error (ProgramError) here, as LoadPicture would.
std::optional<QImage> TakePrefetchedPicture(std::string_view programPath, QSize placeSize, PictureFit fit);

// Pictures asked for ahead of their time (the next deal's cards, once a
// round is over and before the pupil asks for the next), decoded one after
// the other on one thread of their own, so the window's clip and sounds keep
// the other cores. Nothing waits for them: one not decoded yet when it is
// wanted is decoded by the one who wants it.
class PicturesAhead {
public:
    struct Asked {
        std::string Path;  // as the program names it (image\7.jpg)
        QSize Place;
        PictureFit Fit = PictureFit::OwnSize;
        bool operator==(const Asked&) const = default;
    };

    PicturesAhead() = default;
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;
    // Waits for the decode still going on: nothing outlives the owner.
    ~PicturesAhead();

    // Starts decoding these, after what was asked before has been let go.
    void Start(std::vector<Asked> asked);
    // The picture decoded ahead for that file, place and fit; nothing when
    // none was asked for, it is not decoded yet, its decode failed (the
    // caller decodes it again and meets the error itself) or the file
    // changed since it was read.
    std::optional<QImage> Take(const Asked& asked);
    // Lets go of everything asked for; the decode going on stops after the
    // picture it is at, without being waited for.
    void Drop();

private:
    struct Pending;
    std::shared_ptr<Pending> Pending_;
    std::future<void> Worker_;
};
