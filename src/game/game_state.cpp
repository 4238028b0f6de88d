// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_state.h"

namespace {

// Scores and totals are plain 32-bit counts with no bound: arithmetic wraps
// around instead of being undefined.
std::int32_t WrappingSum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrappingProduct(std::int32_t factor, std::int32_t count) {
    // A negative factor survives the casts: -5 becomes 2^32 - 5, and the product modulo 2^32
    // converts back to the signed result.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(factor) * static_cast<std::uint32_t>(count));
}

}  // namespace

void ResetTotals(GameState& state) {
    state.RightCount = 0;
    state.WrongCount = 0;
}

void LeaveGame(GameState& state) {
    state.Mode = GameMode::None;
}

void CloseRound(GameState& state) { state.RoundActive = false; }

namespace {

// The pupil's boxes follow the answers: a right first answer moves the
// target up, a wrong one puts it and the card chosen back to the start.
void NoteForReview(GameState& state, DropOutcome outcome) {
    if (!state.Review || outcome == DropOutcome::Miss) return;
    const auto lifted = static_cast<std::size_t>(state.LiftedIndex - 1);
    if (outcome == DropOutcome::Wrong && lifted < state.DealtItems.size())
        state.Review->AnsweredWrong(state.TargetItem, state.DealtItems[lifted], state.RoundsDealt);
    else if (outcome == DropOutcome::Right && !state.AnsweredWrongThisRound)
        state.Review->AnsweredRightFirstTime(state.TargetItem);
}

}  // namespace

void ApplyScore(GameState& state, DropOutcome outcome) {
    NoteForReview(state, outcome);
    if (outcome == DropOutcome::Wrong) state.AnsweredWrongThisRound = true;
    switch (outcome) {
    case DropOutcome::Right:
        state.RunningScore = WrappingSum(state.RunningScore, 10);
        state.RoundActive = false;
        break;
    case DropOutcome::Wrong:
        state.RunningScore = WrappingSum(state.RunningScore, -5);
        break;
    case DropOutcome::Miss:
        break;
    }
}

std::string ScoreWords(std::int32_t score) { return "得分：" + std::to_string(score); }

std::string ScoreText(const GameState& state) { return ScoreWords(state.RunningScore) + "       "; }

std::optional<std::string> SummaryText(const GameState& state) {
    if (state.RightCount == 0 && state.WrongCount == 0) return std::nullopt;
    const std::int32_t score =
        WrappingSum(WrappingProduct(10, state.RightCount), WrappingProduct(-5, state.WrongCount));
    return "你做对了" + std::to_string(state.RightCount) + "题，做错了" + std::to_string(state.WrongCount) +
           "题  " + ScoreWords(score);
}
