// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/judging.h"

namespace {

// The target frame and the drag card of the two games.
constexpr Rect FrameGame1{280, 16, 121, 120};
// The bottom border lies at 16 + 145 = 161, against 136 in game 1; the right border is at 280 +
// 121 = 401 in both.
constexpr Rect FrameGame2{280, 16, 121, 145};
// One less than the frame's width, so a card at the frame's own left has its right edge at 400,
// just inside the border at 401.
constexpr std::int32_t CardWidth = 120;
constexpr std::int32_t CardHeightGame1 = 120;
constexpr std::int32_t CardHeightGame2 = 145;

struct DropCase {
    const char* Label;
    GameMode Game;
    std::int32_t Left, Top;
    bool Hit;
};

// A corner is inside when 280 < x < 401 and 16 < y < 136, or y < 161 in game 2. A card at 200, 10
// in game 1 has its bottom-right corner at 320, 130 and hits with that corner alone. With left 160
// the right edge is 280, on the border, and misses; with 161 it is 281 and hits. In the last row
// left plus width passes the largest 32-bit value, and a miss is still expected.
const std::vector<DropCase> DropCases = {
    {"exactly on the frame", GameMode::Game1, 280, 16, false},
    {"one right, one down", GameMode::Game1, 281, 17, true},
    {"top on the frame's top, game 1", GameMode::Game1, 300, 16, false},
    {"top on the frame's top, game 2", GameMode::Game2, 300, 16, false},
    {"top on the frame's top, far left", GameMode::Game1, 200, 16, false},
    {"only bottom-right inside", GameMode::Game1, 200, 10, true},
    {"top-right on the left border", GameMode::Game1, 160, 17, false},
    {"top-right just inside", GameMode::Game1, 161, 17, true},
    {"right of the frame, above the page", GameMode::Game1, 410, -20, false},
    {"game 2, top-left inside", GameMode::Game2, 300, 100, true},
    {"game 2, exactly on the frame", GameMode::Game2, 280, 16, false},
    {"game 1, bottom-left inside", GameMode::Game1, 300, -50, true},
    {"game 1, only below the frame", GameMode::Game1, 300, 136, false},
    {"game 2, reaches below game 1's frame", GameMode::Game2, 300, 150, true},
    {"left on the right border", GameMode::Game1, 401, 50, false},
    {"far away", GameMode::Game2, INT32_MAX - 10, INT32_MIN + 10, false},
};

// The height must follow the row's game, because it decides where the two lower corners fall: a
// card at top 16 ends at 136 in game 1 and at 161 in game 2, on the frame's bottom border both
// times.
Rect CardAt(const DropCase& c) {
    return {c.Left, c.Top, CardWidth, c.Game == GameMode::Game1 ? CardHeightGame1 : CardHeightGame2};
}

Rect FrameOf(GameMode game) {
    return game == GameMode::Game1 ? FrameGame1 : FrameGame2;
}

// An open round without any dealing: judging needs the target's name and the active flag. The
// totals and the running score keep their initial 0, on which the counts expected by the callers
// build.
GameState OpenRound(const std::string& target) {
    GameState state;
    state.Mode = GameMode::Game1;
    state.TargetName = target;
    state.RoundActive = true;
    return state;
}

TEST(CardHitsFrameTest, OnlyCornersStrictlyInsideCount) {
    for (const DropCase& c : DropCases) {
        const Rect frame = FrameOf(c.Game);
        const Rect card = CardAt(c);
        // Top comes before left in each rectangle.
        EXPECT_EQ(CardHitsFrame(frame.Top, frame.Left, frame.Width, frame.Height,
                                card.Top, card.Left, card.Width, card.Height),
                  c.Hit)
            << c.Label;
    }
}

TEST(JudgeDropTest, HitsAreRightOrWrongByNameAndMissesChangeNothing) {
    for (const DropCase& c : DropCases) {
        // Each position is tried with the target's name and with another one, which shows that
        // position comes first: the target's own card outside the frame is a Miss, not a Right.
        for (const char* cardName : {"CPU", "USB"}) {
            GameState state = OpenRound("CPU");
            state.Mode = c.Game;
            state.RightCount = 3;
            state.WrongCount = 4;
            const std::optional<DropOutcome> outcome = JudgeDrop(state, FrameOf(c.Game), CardAt(c), cardName);
            const bool isTarget = std::string(cardName) == "CPU";
            const DropOutcome expected = !c.Hit ? DropOutcome::Miss : isTarget ? DropOutcome::Right : DropOutcome::Wrong;
            EXPECT_EQ(outcome, expected) << c.Label << ", " << cardName;
            EXPECT_EQ(state.RightCount, expected == DropOutcome::Right ? 4 : 3) << c.Label;
            EXPECT_EQ(state.WrongCount, expected == DropOutcome::Wrong ? 5 : 4) << c.Label;
            // Judging raises the totals only. Closing the round and moving the score are left to
            // ApplyScore, so both stay as they were even after a Right.
            EXPECT_TRUE(state.RoundActive) << c.Label;
            EXPECT_EQ(state.RunningScore, 0) << c.Label;
            EXPECT_EQ(state.TargetName, "CPU");
        }
    }
}

// There is no folding of case, no trimming and no match on a prefix. The name with a zero byte
// inside is built with its length of 3; a comparison that stopped at the zero would see just "A"
// and take it for the target.
TEST(JudgeDropTest, NamesCompareByteForByte) {
    struct NameCase {
        std::string Card, Target;
        DropOutcome Expected;
    };
    const std::vector<NameCase> cases = {
        {"CPU", "cpu", DropOutcome::Wrong},
        {"CPU ", "CPU", DropOutcome::Wrong},
        {"CPU", "CPU ", DropOutcome::Wrong},
        {"", "", DropOutcome::Right},
        {"", " ", DropOutcome::Wrong},
        {"\xD6\xF7\xB0\xE5", "\xD6\xF7\xB0\xE5", DropOutcome::Right},
        {"\xD6\xF7\xB0\xE5", "\xD6\xF7", DropOutcome::Wrong},
        {std::string("A\0B", 3), "A", DropOutcome::Wrong},
    };
    // The top-left corner at 300, 50 is well inside the frame, so the name alone decides each row.
    const Rect inside{300, 50, CardWidth, CardHeightGame1};
    for (const NameCase& c : cases) {
        GameState state = OpenRound(c.Target);
        EXPECT_EQ(JudgeDrop(state, FrameGame1, inside, c.Card), c.Expected) << "\"" << c.Card << "\" vs \"" << c.Target << "\"";
    }
}

// One round played through: wrong answers keep it open, the right one closes
// it once scored, and a closed round ignores every drop.
TEST(JudgeDropTest, RoundPlayedToItsRightAnswer) {
    GameState state = OpenRound("same");
    state.DealtNames = {"x", "same", "y", "same", "z"};
    const Rect inside{290, 20, CardWidth, CardHeightGame1};
    // Misses on both axes: the right edge is at 120, short of 280, and the top at 300 is below the
    // frame's bottom at 136.
    const Rect outside{0, 300, CardWidth, CardHeightGame1};

    const std::vector<std::pair<std::pair<Rect, std::string>, DropOutcome>> drops = {
        {{inside, "x"}, DropOutcome::Wrong},
        {{outside, "same"}, DropOutcome::Miss},
        {{inside, "y"}, DropOutcome::Wrong},
        {{inside, "x"}, DropOutcome::Wrong},
        {{inside, "same"}, DropOutcome::Right},
    };
    for (const auto& [drop, expected] : drops) {
        const std::optional<DropOutcome> outcome = JudgeDrop(state, FrameGame1, drop.first, drop.second);
        // Must be an ASSERT: it ends the test on an empty outcome, which the next line would
        // otherwise dereference.
        ASSERT_EQ(outcome, expected);
        ApplyScore(state, *outcome);
    }
    EXPECT_EQ(state.WrongCount, 3);
    EXPECT_EQ(state.RightCount, 1);
    // Three wrong answers and one right give 3 * -5 + 10 = -5; the miss adds nothing.
    EXPECT_EQ(state.RunningScore, -5);
    EXPECT_FALSE(state.RoundActive);
    EXPECT_EQ(ScoreText(state), "得分：-5       ");

    // The card left in the frame, dropped again, and the other card of the
    // same name: both ignored while the round is closed.
    const GameState closed = state;
    // This position lies on the frame's borders and would be a Miss in an open round. The empty
    // result instead shows that a closed round is told apart from a miss; the next drop would have
    // been a hit.
    EXPECT_EQ(JudgeDrop(state, FrameGame1, {FrameGame1.Left, FrameGame1.Top, CardWidth, CardHeightGame1}, "same"), std::nullopt);
    EXPECT_EQ(JudgeDrop(state, FrameGame1, inside, "same"), std::nullopt);
    EXPECT_EQ(state.RightCount, closed.RightCount);
    EXPECT_EQ(state.WrongCount, closed.WrongCount);
    EXPECT_EQ(state.RunningScore, closed.RunningScore);
}

// A right answer whose feedback failed is never scored, so the round stays
// open and the same drop counts again.
TEST(JudgeDropTest, UnscoredRightAnswerCanBeJudgedAgain) {
    GameState state = OpenRound("CPU");
    const Rect inside{300, 50, CardWidth, CardHeightGame1};
    EXPECT_EQ(JudgeDrop(state, FrameGame1, inside, "CPU"), DropOutcome::Right);
    EXPECT_EQ(JudgeDrop(state, FrameGame1, inside, "CPU"), DropOutcome::Right);
    // Both drops were counted although neither was scored, so the total and the running score can
    // drift apart when ApplyScore is not called after a judgement.
    EXPECT_EQ(state.RightCount, 2);
    EXPECT_EQ(state.RunningScore, 0);
}

}  // namespace
