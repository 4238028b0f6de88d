/*
 * Loads the item list, resets the state for a new game and deals rounds from it. StartGame has to
 * run before DealRound, because it copies the size of Catalogue into ItemCount, the range that
 * items are drawn from. DealRound hands each drawn item's picture path and name to a callback,
 * then takes TargetName from the names dealt. TargetPicturePath works back from that name to an
 * item number.
 */
#include "game/catalogue.h"

#include <algorithm>
#include <utility>

#include "game/catalogue_text.h"
#include "game/random_source.h"
#include "platform/file_io.h"

namespace {

std::string TooFewItemsMessage(std::int64_t count) {
    return std::string(CataloguePath) + " 只有 " + std::to_string(count) + " 项，至少需要 " +
           std::to_string(CardsPerDeal) + " 项";
}

std::string TooLargeMessage(std::uintmax_t size) {
    return std::string(CataloguePath) + " 有 " + std::to_string(size) + " 字节，最多只能有 " +
           std::to_string(MaxCatalogueBytes) + " 字节（1 MiB）";
}

std::string ReadCatalogueFile() {
    FileBytes file = ReadFileUpTo(CataloguePath, MaxCatalogueBytes);
    if (file.Result == FileBytes::Outcome::TooLarge) throw ProgramError(TooLargeMessage(file.Size));
    if (file.Result != FileBytes::Outcome::Read) throw ProgramError(CannotOpenFileMessage(CataloguePath));
    // Bytes is a member of a local, so a plain return would copy up to 1 MiB instead of moving it.
    return std::move(file.Bytes);
}

// The item's name; an item beyond the catalogue has an empty name.
std::string NameOfItem(const GameState& state, std::int32_t itemNumber) {
    // Item 0 gives -1, which wraps to a huge index, so the one test below rejects both ends.
    const auto index = static_cast<std::size_t>(itemNumber - 1);
    return index < state.Catalogue.size() ? std::string(state.Catalogue[index]) : std::string();
}

// Draws item numbers until one that this round has not dealt yet, and
// records it.
std::int32_t DrawFreshItem(GameState& state) {
    std::int32_t itemNumber = 0;
    // Ends only because DealRound ensures at least 5 items, and at most four are taken when a draw
    // starts.
    do {
        itemNumber = RandomBelow(state.ItemCount) + 1;
    } while (state.UsedNumbers.contains(itemNumber));
    state.UsedNumbers.insert(itemNumber);
    return itemNumber;
}

std::string ItemPicturePath(std::int32_t itemNumber) {
    return "image\\" + std::to_string(itemNumber) + ".jpg";
}

}  // namespace

std::vector<std::string> SplitCatalogue(std::string_view bytes) {
    std::vector<std::string> entries;
    for (const LineSpan span : CatalogueLineSpans(bytes)) entries.emplace_back(bytes.substr(span.Start, span.Length));
    return entries;
}

void LoadCatalogue(GameState& state) {
    CatalogueNames entries = CatalogueNamesOf(ReadCatalogueFile());
    // Fewer entries could never fill a deal with distinct items.
    const auto count = static_cast<std::int64_t>(entries.size());
    if (count < CardsPerDeal) throw ProgramError(TooFewItemsMessage(count));
    state.Catalogue.swap(entries);
}

void StartGame(GameState& state, GameMode mode) {
    state.RunningScore = 0;
    // Can throw, so the fields describing the new game are set only after it.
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
    state.UsedNumbers.clear();
    state.DealtNames.clear();
    for (int slot = 1; slot <= CardsPerDeal; ++slot) {
        const std::int32_t itemNumber = DrawFreshItem(state);
        const std::string name = NameOfItem(state, itemNumber);
        // Runs before the name is recorded: a throw here leaves the item in UsedNumbers but not in
        // DealtNames.
        placeCard(slot, CardPicturePath(state, itemNumber), name);
        state.DealtNames.push_back(name);
    }
    state.TargetName = state.DealtNames[static_cast<std::size_t>(RandomBelow(CardsPerDeal))];
}

std::string CardPicturePath(const GameState& state, std::int32_t itemNumber) {
    if (state.Mode == GameMode::Game2) return "image\\a" + std::to_string(itemNumber) + ".jpg";
    return ItemPicturePath(itemNumber);
}

std::string TargetPicturePath(const GameState& state) {
    // A negative ItemCount is raised to 0 first, as the cast would turn it into a huge count.
    const auto count = std::min(state.Catalogue.size(), static_cast<std::size_t>(std::max(state.ItemCount, 0)));
    // Index 6 is item 7, and its plain picture is returned even in Game 2, where cards use
    // image\a7.jpg.
    for (std::size_t index = 0; index < count; ++index)
        if (state.Catalogue[index] == state.TargetName) return ItemPicturePath(static_cast<std::int32_t>(index) + 1);
    return ItemPicturePath(0);
}
