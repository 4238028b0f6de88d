// SPDX-License-Identifier: GPL-3.0-or-later
// A picture decoded ahead, on a thread of its own, while the UI thread waits
// anyway (the start-up pause): the start page is ready when it is shown.
#pragma once

#include <QImage>
#include <QSize>
#include <optional>
#include <string_view>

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
