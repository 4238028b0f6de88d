// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "game/dealing.h"
#include "game/game_state.h"
#include "game/judging.h"

namespace {

// Checks how answers change a GameState and how its texts are worded. Each test builds its own
// GameState, sets members directly and calls the free functions on it, so nothing carries over
// between tests. The running score and the right and wrong totals are separate state: ApplyScore
// moves the score and closes the round, while the summary is worked out from the totals alone.
constexpr DropOutcome Right = DropOutcome::Right;
constexpr DropOutcome Wrong = DropOutcome::Wrong;
constexpr DropOutcome Miss = DropOutcome::Miss;

// Before any game is chosen nothing can be dealt, answered or summed up.
TEST(GameStateTest, BeforeAnyGameNothingIsDealtAnsweredOrSummedUp) {
    GameState state;
    int placed = 0;
    DealRound(state, [&](int, const std::string&, const std::string&) { ++placed; });
    EXPECT_EQ(placed, 0);
    EXPECT_FALSE(state.RoundActive);
    EXPECT_FALSE(JudgeCardPutDown(state, true, ""));
    EXPECT_EQ(state.RightCount + state.WrongCount, 0);
    EXPECT_FALSE(SummaryText(state));
    EXPECT_EQ(ScoreText(state), "得分：0       ");
}

// Score is the running score once all Answers have been applied in order to a state starting at 0:
// three wrong and one right give 3 * -5 + 10 = -5.
struct ScoreCase {
    const char* Label;
    std::vector<DropOutcome> Answers;
    std::int32_t Score;
    bool RoundOpenAfter;
};

// Each answer of one round, applied after its feedback, as the drop handler does.
TEST(GameStateTest, ApplyScoreChangesScoreAndClosesRoundOnRight) {
    const std::vector<ScoreCase> cases = {
        {"first answer wrong", {Wrong}, -5, true},
        {"one right", {Right}, 10, false},
        {"three wrong then right", {Wrong, Wrong, Wrong, Right}, -5, false},
        {"misses change nothing", {Miss, Miss}, 0, true},
        {"wrong and miss", {Miss, Wrong, Miss}, -5, true},
    };
    for (const ScoreCase& c : cases) {
        GameState state;
        state.RoundActive = true;
        // Unequal values above zero, so that a reset, a raise or a swap of the two totals would
        // show.
        state.RightCount = 4;
        state.WrongCount = 6;
        for (DropOutcome answer : c.Answers) ApplyScore(state, answer);
        EXPECT_EQ(state.RunningScore, c.Score) << c.Label;
        EXPECT_EQ(state.RoundActive, c.RoundOpenAfter) << c.Label;
        // The totals are raised by judging, never by scoring.
        EXPECT_EQ(state.RightCount, 4) << c.Label;
        EXPECT_EQ(state.WrongCount, 6) << c.Label;
    }
}

TEST(GameStateTest, ScoreTextHasSevenTrailingSpaces) {
    // The spaces are a fixed tail and not padding to a width: the eleven characters of -2147483648
    // are followed by as many as the single 0.
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {-5, "得分：-5       "},
        {0, "得分：0       "},
        {10, "得分：10       "},
        {12345, "得分：12345       "},
        {INT32_MIN, "得分：-2147483648       "},
    };
    for (const auto& [score, text] : cases) {
        GameState state;
        state.RunningScore = score;
        EXPECT_EQ(ScoreText(state), text);
    }
}

TEST(GameStateTest, SummaryTextUsesTotalsNotRunningScore) {
    struct SummaryCase {
        std::int32_t Right, Wrong;
        std::optional<std::string> Text;
    };
    // Ten points for each right answer less five for each wrong one: 3 right and 1 wrong give 30 -
    // 5 = 25. Only a game with no answers at all has no text.
    const std::vector<SummaryCase> cases = {
        {0, 0, std::nullopt},
        {0, 2, "你做对了0题，做错了2题  得分：-10"},
        {3, 1, "你做对了3题，做错了1题  得分：25"},
        {2, 1, "你做对了2题，做错了1题  得分：15"},
        {1, 0, "你做对了1题，做错了0题  得分：10"},
        // 10 * 300000000 wraps around in 32 bits: 3000000000 - 2^32.
        {300000000, 0, "你做对了300000000题，做错了0题  得分：-1294967296"},
    };
    for (const SummaryCase& c : cases) {
        GameState state;
        state.RightCount = c.Right;
        state.WrongCount = c.Wrong;
        // No expected text contains this number, so a summary built on the running score would
        // fail.
        state.RunningScore = 777;
        EXPECT_EQ(SummaryText(state), c.Text) << c.Right << " right, " << c.Wrong << " wrong";
    }
}

TEST(GameStateTest, ResetTotalsAndLeaveGameTouchOnlyTheirMembers) {
    GameState state;
    state.Mode = GameMode::Game2;
    state.Catalogue = {"a", "b"};
    state.ItemCount = 2;
    state.TargetName = "a";
    state.LiftedIndex = 3;
    state.RoundActive = true;
    state.RunningScore = -15;
    state.RightCount = 2;
    state.WrongCount = 7;

    // Leaving changes the mode but neither closes the round nor clears the score or the totals.
    LeaveGame(state);
    EXPECT_EQ(state.Mode, GameMode::None);
    EXPECT_EQ(state.RunningScore, -15);
    EXPECT_TRUE(state.RoundActive);
    EXPECT_EQ(state.RightCount, 2);

    ResetTotals(state);
    EXPECT_EQ(state.RightCount, 0);
    EXPECT_EQ(state.WrongCount, 0);
    EXPECT_EQ(state.RunningScore, -15);
    EXPECT_EQ(state.LiftedIndex, 3);
    EXPECT_EQ(state.Catalogue.size(), 2u);
    EXPECT_EQ(state.TargetName, "a");
}

}  // namespace
