// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/deal_pictures.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/decode_aside.h"

namespace {

// Holds one deal's pictures as pairs of request and future until their cards ask for them. The
// constructor fills the list: pictures found in `ahead` become finished futures through Ready, the
// rest are decoded together. LoadInto then looks up the card's present request and falls back to
// an ordinary load when nothing matches.
std::future<QImage> Ready(QImage picture) {
    std::promise<QImage> ready;
    ready.set_value(std::move(picture));
    return ready.get_future();
}

}  // namespace

DealPictures::DealPictures(const std::vector<PictureWidget*>& cards, const std::vector<std::string>& paths,
                           PicturesAhead& ahead) {
    std::vector<PictureRequest> requests;
    std::vector<std::function<QImage()>> decodes;
    for (std::size_t i = 0; i < std::min(cards.size(), paths.size()); ++i) {
        if (!cards[i]) continue;
        const PictureRequest request = cards[i]->RequestFor(paths[i]);
        if (std::optional<QImage> decoded = ahead.Take({request.Path, request.Place, request.Fit})) {
            Decoded_.emplace_back(request, Ready(std::move(*decoded)));
            continue;
        }
        requests.push_back(request);
        decodes.emplace_back([request] { return LoadPicture(request.Path, request.Place, request.Fit); });
    }
    ahead.Drop();
    std::vector<std::future<QImage>> outcomes = DecodeSideBySide(std::move(decodes));
    // Pairs by index: requests and decodes were filled in step, and the outcomes are taken to be
    // in that order.
    for (std::size_t i = 0; i < requests.size(); ++i) Decoded_.emplace_back(std::move(requests[i]), std::move(outcomes[i]));
}

void DealPictures::LoadInto(PictureWidget& card, const std::string& path) {
    const PictureRequest request = card.RequestFor(path);
    const auto decoded = std::find_if(Decoded_.begin(), Decoded_.end(), [&request](const auto& entry) {
        // get() leaves a future invalid, so an entry serves once and two cards with equal requests
        // each find their own.
        return entry.first == request && entry.second.valid();
    });
    if (decoded == Decoded_.end()) return card.LoadPictureFile(path);
    card.SetLoadedPicture(request, decoded->second.get());
}
