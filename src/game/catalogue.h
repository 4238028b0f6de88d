// The catalogue of items, game start and dealing. An item is known by its
// number (its line in the catalogue file, from 1) and by its name (the raw
// code page 936 bytes of that line).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"

inline constexpr const char* CataloguePath = "image\\0.txt";

// A deal needs five distinct items.
inline constexpr std::int32_t CardsPerDeal = 5;

// A catalogue file larger than this is refused unread: a teacher's list of
// parts fills a few kilobytes, and a runaway file must not cost the pupil's
// machine gigabytes at game start.
inline constexpr std::uintmax_t MaxCatalogueBytes = 1024 * 1024;

// Splits the text into entries by the catalogue's line-break rule
// (CatalogueLineSpans). Bytes are kept as they are, never trimmed or
// converted.
std::vector<std::string> SplitCatalogue(std::string_view bytes);

// Reads CataloguePath into Catalogue, in GBK also when the file is UTF-8
// with a byte-order mark (catalogue_text.h). A file that cannot be read, is
// larger than MaxCatalogueBytes or holds fewer than CardsPerDeal entries
// raises ProgramError and leaves Catalogue as it was, so a game in progress
// keeps dealing its own items.
void LoadCatalogue(GameState& state);

// Starts a game: score 0, catalogue read afresh, round closed, nothing
// lifted, Mode set. When the catalogue cannot be loaded only RunningScore has
// changed and the error passes on.
void StartGame(GameState& state, GameMode mode);

// Puts a card on the table: loads its picture from the path (which may
// throw), then gives the card the name. Slots are 1 to 5, left to right.
using PlaceCardFunction = std::function<void(int slot, const std::string& picturePath, const std::string& name)>;

// Deals five distinct items to slots 1 to 5 and picks one as the target.
// If placeCard throws at a slot, the round is open with the names placed so
// far, the previous target stays and the error passes on. Does nothing while
// no game is played.
void DealRound(GameState& state, const PlaceCardFunction& placeCard);

// The card picture of an item in the current game: "image\7.jpg" in Game 1,
// the name card "image\a7.jpg" in Game 2.
std::string CardPicturePath(const GameState& state, std::int32_t itemNumber);

// The Game 2 target picture: that of the first catalogue entry whose name
// equals TargetName ("image\7.jpg"); "image\0.jpg" if no entry does.
std::string TargetPicturePath(const GameState& state);
