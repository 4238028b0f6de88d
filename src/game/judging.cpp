// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/judging.h"

#include <array>

namespace {

// Turns a card put down into an outcome. JudgeDrop tests the card's rectangle against the frame
// and passes the answer to JudgeCardPutDown, which compares names and raises a total. It leaves
// the round open: until ApplyScore closes it, judging the same right card again would count it
// twice.
struct Corner {
    std::int64_t X, Y;
};

// Computed in 64 bits so that far-off cards cannot overflow an edge.
bool CornerInside(const Corner& corner, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    // A frame at 100 that is 145 wide takes x from 101 to 244; 100 and 245 lie on its border.
    return left < corner.X && corner.X < left + width && top < corner.Y && corner.Y < top + height;
}

}  // namespace

bool CardHitsFrame(std::int32_t frameTop, std::int32_t frameLeft, std::int32_t frameWidth, std::int32_t frameHeight,
                   std::int32_t cardTop, std::int32_t cardLeft, std::int32_t cardWidth, std::int32_t cardHeight) {
    const std::int64_t right = std::int64_t{cardLeft} + cardWidth;
    const std::int64_t bottom = std::int64_t{cardTop} + cardHeight;
    const std::array<Corner, 4> corners{{{cardLeft, cardTop}, {right, cardTop}, {cardLeft, bottom}, {right, bottom}}};
    for (const Corner& corner : corners) {
        if (CornerInside(corner, frameLeft, frameTop, frameWidth, frameHeight)) return true;
    }
    return false;
}

bool CardHitsFrame(const Rect& frame, const Rect& card) {
    return CardHitsFrame(frame.Top, frame.Left, frame.Width, frame.Height, card.Top, card.Left, card.Width, card.Height);
}

std::optional<DropOutcome> JudgeDrop(GameState& state, const Rect& frame, const Rect& card, const std::string& cardName) {
    return JudgeCardPutDown(state, CardHitsFrame(frame, card), cardName);
}

std::optional<DropOutcome> JudgeCardPutDown(GameState& state, bool intoFrame, const std::string& cardName) {
    if (!state.RoundActive) return std::nullopt;
    if (!intoFrame) return DropOutcome::Miss;
    if (cardName == state.TargetName) {
        ++state.RightCount;
        return DropOutcome::Right;
    }
    ++state.WrongCount;
    return DropOutcome::Wrong;
}

std::string LiftedCardName(const GameState& state) {
    // With no card lifted, 0 - 1 becomes the largest size_t, so the one bound check below covers
    // that case as well as an index past the deal.
    const auto index = static_cast<std::size_t>(state.LiftedIndex - 1);
    return index < state.DealtNames.size() ? state.DealtNames[index] : std::string();
}
