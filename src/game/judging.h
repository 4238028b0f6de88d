// What a drop of the drag card means: right, wrong or beside the frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/game_state.h"

// Left, top, width, height in pixels on the card table; right edge is
// Left + Width, bottom edge Top + Height.
struct Rect {
    std::int32_t Left, Top, Width, Height;
};

// True when at least one corner of the card lies strictly inside the frame;
// a corner on the frame's border is outside. Note each rectangle is given
// top first, then left.
bool CardHitsFrame(std::int32_t frameTop, std::int32_t frameLeft, std::int32_t frameWidth, std::int32_t frameHeight,
                   std::int32_t cardTop, std::int32_t cardLeft, std::int32_t cardWidth, std::int32_t cardHeight);

// Judges a drop and raises the matching answer total. No outcome while the
// round is closed. The score is changed later by ApplyScore.
std::optional<DropOutcome> JudgeDrop(GameState& state, const Rect& frame, const Rect& card, const std::string& cardName);
