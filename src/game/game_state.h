// SPDX-License-Identifier: GPL-3.0-or-later
// The one record of what the two card games know, the scoring rule and the
// two texts built from the answer counts.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/catalogue_names.h"
#include "game/game_kinds.h"
#include "game/review_dealing.h"

enum class DropOutcome { Right, Wrong, Miss };

struct GameState {
    GameMode Mode = GameMode::None;
    // Raw code page 936 bytes per entry; entry i is item number i + 1.
    CatalogueNames Catalogue;
    std::int32_t ItemCount = 0;
    // Names of the cards dealt in this round, leftmost card first.
    std::vector<std::string> DealtNames;
    // Their item numbers, in the same order.
    std::vector<std::int32_t> DealtItems;
    std::string TargetName;
    // The item number of the dealt card that is the target.
    std::int32_t TargetItem = 0;
    // Every item number dealt in this round, so one deal never repeats an item.
    std::set<std::int32_t> UsedNumbers;
    // The card (1 to 5) the drag card stands in for; 0 until a card is lifted.
    std::int32_t LiftedIndex = 0;
    // The round still accepts an answer.
    bool RoundActive = false;
    // The rounds dealt since start-up, over all games: the number of the
    // round on the table, from 1 (0 before the first deal). A deal whose cards
    // could not all be placed is no round.
    std::int32_t RoundsDealt = 0;
    // A wrong answer was given in this round: a right one is no first answer.
    bool AnsweredWrongThisRound = false;
    // What this pupil knows of each item, while review dealing is on; the
    // deals are uniform without it.
    std::optional<ReviewState> Review;
    // Score of the current game only; may be negative.
    std::int32_t RunningScore = 0;
    // Answer totals since start-up, over all games.
    std::int32_t RightCount = 0;
    std::int32_t WrongCount = 0;
};

// Zeroes the answer totals; called once when the window is first shown.
void ResetTotals(GameState& state);

// A topic page takes over the window: no game is played any more.
void LeaveGame(GameState& state);

// Closes the round without an answer: a deal whose cards or target could
// not all be shown asks a question that cannot be answered.
void CloseRound(GameState& state);

// Applies an answer's score once its feedback has started: +10 and the round
// closes for Right, -5 for Wrong, nothing for Miss.
void ApplyScore(GameState& state, DropOutcome outcome);

// The status text after an answer, UTF-8: "得分：-5       " (seven trailing
// spaces belong to it; the status bar aligns it right).
std::string ScoreText(const GameState& state);
// The same words for a score, without the spaces: what a screen reader is
// told after an answer.
std::string ScoreWords(std::int32_t score);

// The closing summary, UTF-8, or nothing when no right or wrong answer was
// given since start-up. Its score comes from the totals, not RunningScore.
std::optional<std::string> SummaryText(const GameState& state);
