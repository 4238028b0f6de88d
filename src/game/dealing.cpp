// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/dealing.h"

#include <algorithm>

#include "game/catalogue_reader.h"
#include "game/pack_layout.h"
#include "game/random_source.h"
#include "platform/file_io.h"

namespace {

// The item's name; an item beyond the catalogue has an empty name.
std::string NameOfItem(const GameState& state, std::int32_t itemNumber) {
    const auto index = static_cast<std::size_t>(itemNumber - 1);
    return index < state.Catalogue.size() ? std::string(state.Catalogue[index]) : std::string();
}

// Draws item numbers until one that this round has not dealt yet, and
// records it.
std::int32_t DrawFreshItem(GameState& state) {
    std::int32_t itemNumber = 0;
    do {
        itemNumber = RandomBelow(state.ItemCount) + 1;
    } while (state.UsedNumbers.contains(itemNumber));
    state.UsedNumbers.insert(itemNumber);
    return itemNumber;
}

// Puts the random source back where it stood, however the look ahead ends.
class RandomPositionKept {
public:
    RandomPositionKept() : Position_(SaveRandomPosition()) {}
    ~RandomPositionKept() { RestoreRandomPosition(Position_); }
    RandomPositionKept(const RandomPositionKept&) = delete;
    RandomPositionKept& operator=(const RandomPositionKept&) = delete;

private:
    RandomPosition Position_;
};

std::string ItemPicturePath(std::int32_t itemNumber) { return PackLayout::ItemPicture(itemNumber); }

}  // namespace

void LoadCatalogue(GameState& state) {
    CatalogueNames entries = ReadCatalogue();
    state.Catalogue.swap(entries);
}

void StartGame(GameState& state, GameMode mode) {
    state.RunningScore = 0;
    LoadCatalogue(state);
    state.ItemCount = static_cast<std::int32_t>(state.Catalogue.size());
    state.LiftedIndex = 0;
    state.RoundActive = false;
    state.Mode = mode;
}

void DealRound(GameState& state, const PlaceCardFunction& placeCard) {
    // No game is being played (say its start failed): there is nothing to deal for.
    if (state.Mode == GameMode::None) return;
    // Guards against a hand-made state; StartGame never leaves one this short.
    if (state.ItemCount < CardsPerDeal) throw ProgramError(TooFewItemsMessage(state.ItemCount));
    state.RoundActive = true;
    state.AnsweredWrongThisRound = false;
    state.UsedNumbers.clear();
    state.DealtNames.clear();
    state.DealtItems.clear();
    // Review dealing draws the five at once, for the round this deal will be.
    std::vector<std::int32_t> reviewed;
    if (state.Review) reviewed = DrawReviewItems(*state.Review, state.ItemCount, state.RoundsDealt + 1);
    for (int slot = 1; slot <= CardsPerDeal; ++slot) {
        const std::int32_t itemNumber = state.Review ? reviewed[slot - 1] : DrawFreshItem(state);
        state.UsedNumbers.insert(itemNumber);
        const std::string name = NameOfItem(state, itemNumber);
        placeCard(slot, CardPicturePath(state, itemNumber), name);
        state.DealtNames.push_back(name);
        state.DealtItems.push_back(itemNumber);
    }
    const auto target = static_cast<std::size_t>(RandomBelow(CardsPerDeal));
    state.TargetName = state.DealtNames[target];
    state.TargetItem = state.DealtItems[target];
    ++state.RoundsDealt;
    if (state.Review) state.Review->DealtInRound(state.DealtItems, state.RoundsDealt);
}

std::vector<std::string> NextDealCardPictures(const GameState& state) {
    // The draw reads no name, so the copy leaves the catalogue out: a look
    // ahead costs nothing of a long catalogue's memory.
    GameState rehearsal;
    rehearsal.Mode = state.Mode;
    rehearsal.ItemCount = state.ItemCount;
    rehearsal.RoundsDealt = state.RoundsDealt;
    rehearsal.Review = state.Review;
    std::vector<std::string> pictures;
    const RandomPositionKept kept;
    DealRound(rehearsal, [&pictures](int, const std::string& path, const std::string&) { pictures.push_back(path); });
    return pictures;
}

std::string CardPicturePath(const GameState& state, std::int32_t itemNumber) {
    return KindOf(state.Mode).CardPicture(itemNumber);
}

std::string TargetPicturePath(const GameState& state) {
    const auto count = std::min(state.Catalogue.size(), static_cast<std::size_t>(std::max(state.ItemCount, 0)));
    for (std::size_t index = 0; index < count; ++index)
        if (state.Catalogue[index] == state.TargetName) return ItemPicturePath(static_cast<std::int32_t>(index) + 1);
    return ItemPicturePath(0);
}
