// SPDX-License-Identifier: GPL-3.0-or-later
// The card pictures of one deal, decoded side by side before the first card
// is placed: a deal of five big photos takes about as long as its slowest
// card, not as long as all five, and the five new cards appear together.
#pragma once

#include <QImage>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture_prefetch.h"
#include "table/picture_widget.h"

class DealPictures {
public:
    // Decodes what cards[i] would load for paths[i], all at once, while the
    // window paints (see DecodeSideBySide), taking those decoded ahead from
    // `ahead` instead; lets go of the rest of `ahead`. A card that is gone
    // decodes nothing.
    DealPictures(const std::vector<PictureWidget*>& cards, const std::vector<std::string>& paths, PicturesAhead& ahead);

    // Shows the file's picture on the card, as LoadPictureFile would: the
    // one decoded ahead for what the card asks now, or, when none was (the
    // card changed its size meanwhile), the file loaded now. A decode's
    // error passes on here, at its card; on it the card keeps its picture.
    void LoadInto(PictureWidget& card, const std::string& path);

private:
    std::vector<std::pair<PictureRequest, std::future<QImage>>> Decoded_;
};
