// SPDX-License-Identifier: GPL-3.0-or-later
// What a drop of the drag card means: right, wrong or beside the frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/game_state.h"
#include "game/table_layout.h"

// True when at least one corner of the card lies strictly inside the frame;
// a corner on the frame's border is outside. Note each rectangle is given
// top first, then left.
bool CardHitsFrame(std::int32_t frameTop, std::int32_t frameLeft, std::int32_t frameWidth, std::int32_t frameHeight,
                   std::int32_t cardTop, std::int32_t cardLeft, std::int32_t cardWidth, std::int32_t cardHeight);
bool CardHitsFrame(const Rect& frame, const Rect& card);

// Judges a card put down, into the frame or beside it, and raises the
// matching answer total. No outcome while the round is closed. The score is
// changed later by ApplyScore.
std::optional<DropOutcome> JudgeCardPutDown(GameState& state, bool intoFrame, const std::string& cardName);

// Judges a drop of the card at that place.
std::optional<DropOutcome> JudgeDrop(GameState& state, const Rect& frame, const Rect& card, const std::string& cardName);

// The name of the card lifted in this round (state.LiftedIndex), as dealt;
// empty when none is.
std::string LiftedCardName(const GameState& state);
