// SPDX-License-Identifier: GPL-3.0-or-later
// Game start and dealing. An item is known by its number (its line in the
// catalogue file, from 1) and by its name (the raw code page 936 bytes of
// that line).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/game_state.h"

// Reads the catalogue (catalogue_file.h) into state.Catalogue. When it
// cannot be read the error passes on and Catalogue stays as it was, so a
// game in progress keeps dealing its own items.
void LoadCatalogue(GameState& state);

// Starts a game: score 0, catalogue read afresh, round closed, nothing
// lifted, Mode set. When the catalogue cannot be loaded only RunningScore has
// changed and the error passes on.
void StartGame(GameState& state, GameMode mode);

// Puts a card on the table: loads its picture from the path (which may
// throw), then gives the card the name. Slots are 1 to 5, left to right.
using PlaceCardFunction = std::function<void(int slot, const std::string& picturePath, const std::string& name)>;

// Deals five distinct items to slots 1 to 5, picks one as the target and
// counts the round in RoundsDealt.
// If placeCard throws at a slot, the round is open with the names placed so
// far, the previous target stays and the error passes on. Does nothing while
// no game is played.
void DealRound(GameState& state, const PlaceCardFunction& placeCard);

// The card pictures the next DealRound will place, slot 1 first, learnt
// by drawing them on a copy of the state with the random source put back
// afterwards: the deal itself then draws exactly what it would have, and
// state (its review boxes too) is left as it was. Empty while no game is
// played; the errors DealRound raises before its first card pass on.
std::vector<std::string> NextDealCardPictures(const GameState& state);

// The card picture of an item in the current game: "image\7.jpg" in Game 1,
// the name card "image\a7.jpg" in Game 2.
std::string CardPicturePath(const GameState& state, std::int32_t itemNumber);

// The Game 2 target picture: that of the first catalogue entry whose name
// equals TargetName ("image\7.jpg"); "image\0.jpg" if no entry does.
std::string TargetPicturePath(const GameState& state);
