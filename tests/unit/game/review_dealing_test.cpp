// SPDX-License-Identifier: GPL-3.0-or-later
// Review dealing: off, the deals are exactly the uniform ones; on, a
// confused item comes back within a few rounds with what it was confused
// with, the target stays a fair draw among the five, and every item is met.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "game/dealing.h"
#include "game/game_state.h"
#include "game/random_source.h"
#include "game/review_dealing.h"

namespace {

GameState StartedGame(std::int32_t itemCount, bool review) {
    GameState state;
    state.Mode = GameMode::Game1;
    for (std::int32_t n = 1; n <= itemCount; ++n) state.Catalogue.Append("item" + std::to_string(n));
    state.ItemCount = itemCount;
    if (review) state.Review.emplace();
    return state;
}

void Deal(GameState& state) {
    DealRound(state, [](int, const std::string&, const std::string&) {});
}

int TargetSlot(const GameState& state) {
    return static_cast<int>(std::find(state.DealtItems.begin(), state.DealtItems.end(), state.TargetItem) -
                            state.DealtItems.begin());
}

// The uniform rule as it always was: an item drawn again until it is new to
// the round, then the target's slot.
std::vector<std::int32_t> UniformDraws(std::int32_t itemCount) {
    std::vector<std::int32_t> items;
    while (items.size() < 5) {
        const std::int32_t n = RandomBelow(itemCount) + 1;
        if (std::find(items.begin(), items.end(), n) == items.end()) items.push_back(n);
    }
    items.push_back(RandomBelow(5));
    return items;
}

TEST(ReviewDealing, OffTheDealsDrawExactlyAsTheUniformRuleForTheSameSeed) {
    for (std::uint32_t seed = 0; seed < 10000; ++seed) {
        const std::int32_t itemCount = 5 + static_cast<std::int32_t>(seed % 40);
        SeedRandom(seed);
        GameState state = StartedGame(itemCount, false);
        Deal(state);
        std::vector<std::int32_t> dealt = state.DealtItems;
        dealt.push_back(TargetSlot(state));
        SeedRandom(seed);
        ASSERT_EQ(dealt, UniformDraws(itemCount)) << "seed " << seed;
    }
}

// A pupil who confuses item 7 with item 8 in round 1: 7 is on the table
// again by round 4 (a gap of at least one round between), with 8 beside it.
TEST(ReviewDealing, AConfusedItemComesBackWithinFourRoundsWithWhatItWasConfusedWith) {
    int back = 0, broughtTheOther = 0, backTooSoon = 0;
    constexpr int Runs = 1000;
    for (std::uint32_t seed = 1; seed <= Runs; ++seed) {
        SeedRandom(seed);
        GameState state = StartedGame(26, true);
        Deal(state);
        state.TargetItem = 7;
        state.Review->AnsweredWrong(7, 8, state.RoundsDealt);
        bool seen = false, withTheOther = false;
        for (int round = 2; round <= 4 && !seen; ++round) {
            Deal(state);
            const auto& items = state.DealtItems;
            seen = std::find(items.begin(), items.end(), 7) != items.end();
            withTheOther = seen && std::find(items.begin(), items.end(), 8) != items.end();
            if (seen && round == 2) ++backTooSoon;
        }
        back += seen;
        broughtTheOther += withTheOther;
    }
    EXPECT_GE(back, Runs * 95 / 100);
    EXPECT_GE(broughtTheOther, Runs * 70 / 100) << "the look-alike should mostly come with it";
    // Round 2 deals it only by its weight, not as due: far less often.
    EXPECT_LT(backTooSoon, Runs / 3);
}

// Three items due at once, each with a look-alike: six cards will not go on
// one table of five, so each due item comes in a deal of its own or with
// another, but never without its look-alike.
TEST(ReviewDealing, ADueItemComesWithItsLookAlikesOrWaits) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SeedRandom(seed);
        GameState state = StartedGame(26, true);
        const std::pair<std::int32_t, std::int32_t> pairs[] = {{1, 2}, {3, 4}, {5, 6}};
        for (const auto& [target, chosen] : pairs) state.Review->AnsweredWrong(target, chosen, 0);
        std::set<std::int32_t> metBeside;
        // Ten rounds: room for the uniform deals, one in five, among them.
        for (int round = 0; round < 10; ++round) {
            Deal(state);
            const auto on = [&](std::int32_t item) {
                return std::find(state.DealtItems.begin(), state.DealtItems.end(), item) != state.DealtItems.end();
            };
            for (const auto& [target, chosen] : pairs)
                if (on(target) && on(chosen)) metBeside.insert(target);
        }
        EXPECT_EQ(metBeside.size(), 3u) << "seed " << seed;
    }
}

// Pearson's chi-square over the five slots, four degrees of freedom: 18.47
// is the 0.1 % point, so a fair draw fails it once in a thousand runs.
TEST(ReviewDealing, TheTargetStaysAFairDrawAmongTheFiveCards) {
    SeedRandom(2027);
    GameState state = StartedGame(26, true);
    std::array<int, 5> targetSlots{}, dueItemSlots{};
    int dueItemWasTarget = 0, dueDeals = 0;
    constexpr int Deals = 10000;
    for (int deal = 0; deal < Deals; ++deal) {
        // Every other round the pupil mixes two items up, so that due items
        // are dealt often.
        const std::int32_t confused = 1 + deal % 26;
        if (deal % 2 == 0) state.Review->AnsweredWrong(confused, 1 + (deal + 5) % 26, state.RoundsDealt);
        const std::vector<std::int32_t> due = state.Review->DueAt(state.RoundsDealt + 1);
        Deal(state);
        ++targetSlots[static_cast<std::size_t>(TargetSlot(state))];
        if (!due.empty()) {
            const auto at = std::find(state.DealtItems.begin(), state.DealtItems.end(), due.front());
            if (at == state.DealtItems.end()) continue;
            ++dueDeals;
            ++dueItemSlots[static_cast<std::size_t>(at - state.DealtItems.begin())];
            dueItemWasTarget += state.TargetItem == due.front();
        }
    }
    const auto chiSquare = [](const std::array<int, 5>& counts) {
        double total = 0, sum = 0;
        for (const int c : counts) total += c;
        for (const int c : counts) sum += (c - total / 5) * (c - total / 5) / (total / 5);
        return sum;
    };
    EXPECT_LT(chiSquare(targetSlots), 18.47);
    EXPECT_LT(chiSquare(dueItemSlots), 18.47) << "a due item's place tells nothing";
    ASSERT_GT(dueDeals, 1000);
    // The item a pupil just confused is the target one time in five, as any card.
    EXPECT_NEAR(double(dueItemWasTarget) / dueDeals, 0.2, 0.03);
}

TEST(ReviewDealing, AnItemNeverAnsweredWrongIsStillDealt) {
    SeedRandom(5);
    GameState state = StartedGame(30, true);
    std::set<std::int32_t> dealt;
    for (int round = 0; round < 300; ++round) {
        if (round % 3 == 0) state.Review->AnsweredWrong(1 + round % 4, 1 + (round + 1) % 4, state.RoundsDealt);
        Deal(state);
        dealt.insert(state.DealtItems.begin(), state.DealtItems.end());
    }
    EXPECT_EQ(dealt.size(), 30u);
}

// The boxes: a wrong answer sends the target and the card chosen back to
// the first box; a right first answer moves the target up, one after a
// wrong answer in the same round does not.
TEST(ReviewDealing, TheBoxesFollowTheAnswers) {
    GameState state = StartedGame(10, true);
    SeedRandom(1);
    Deal(state);
    const std::int32_t target = state.TargetItem;
    const std::int32_t other = state.DealtItems[static_cast<std::size_t>((TargetSlot(state) + 1) % 5)];
    EXPECT_EQ(state.Review->BoxOf(target), 2) << "never answered";
    state.LiftedIndex = TargetSlot(state) + 1;
    ApplyScore(state, DropOutcome::Right);
    EXPECT_EQ(state.Review->BoxOf(target), 3);

    Deal(state);
    const std::int32_t second = state.TargetItem;
    const int wrongSlot = (TargetSlot(state) + 1) % 5;
    const std::int32_t chosen = state.DealtItems[static_cast<std::size_t>(wrongSlot)];
    state.LiftedIndex = wrongSlot + 1;
    ApplyScore(state, DropOutcome::Wrong);
    EXPECT_EQ(state.Review->BoxOf(second), 1);
    EXPECT_EQ(state.Review->BoxOf(chosen), 1);
    EXPECT_TRUE(state.Review->ConfusedWith(second).contains(chosen));
    state.LiftedIndex = TargetSlot(state) + 1;
    ApplyScore(state, DropOutcome::Right);
    EXPECT_EQ(state.Review->BoxOf(second), 1) << "right only after a wrong answer";
    EXPECT_GE(state.Review->BoxOf(other), 2);
    for (int up = 0; up < 10; ++up) state.Review->AnsweredRightFirstTime(target);
    EXPECT_EQ(state.Review->BoxOf(target), ReviewState::LastBox);
}

// Last week's answers: 3 confused with 4 and never put right, 5 confused
// with 6 and answered right at the first try in a later round, 9 confused
// and answered right only at a second try in the same round. This start
// deals 3 and 9, with what they were confused with, in its first round;
// 5 is settled.
TEST(ReviewDealing, EarlierAnswersCarriedOverComeBackInTheFirstRound) {
    const std::vector<EarlierAnswer> lastWeek = {
        {5, 6, false, true}, {3, 4, false, true}, {9, 10, false, true}, {9, 9, true, false},
        {5, 5, true, true},  {7, 7, true, true},
    };
    ReviewState review;
    CarryOver(review, lastWeek);
    EXPECT_EQ(review.BoxOf(3), ReviewState::FirstBox);
    EXPECT_EQ(review.BoxOf(4), ReviewState::FirstBox);
    EXPECT_EQ(review.BoxOf(9), ReviewState::FirstBox) << "right only at a second try";
    EXPECT_EQ(review.BoxOf(5), ReviewState::FirstBox + 1);
    EXPECT_EQ(review.BoxOf(7), 3);
    EXPECT_EQ(review.DueAt(1), (std::vector<std::int32_t>{3, 4, 9, 10}));
    EXPECT_TRUE(review.ConfusedWith(5).contains(6));

    // Every review deal but the uniform one in five puts 3, 4, 9 and 10 on
    // the table of the first round.
    int onTheTable = 0;
    constexpr int Runs = 1000;
    for (std::uint32_t seed = 1; seed <= Runs; ++seed) {
        SeedRandom(seed);
        GameState state = StartedGame(40, true);
        CarryOver(*state.Review, lastWeek);
        Deal(state);
        const auto& items = state.DealtItems;
        onTheTable += std::ranges::count_if(items, [](std::int32_t item) {
                          return item == 3 || item == 4 || item == 9 || item == 10;
                      }) == 4;
    }
    EXPECT_GT(onTheTable, Runs * 3 / 4);
    EXPECT_LT(onTheTable, Runs);
}

}  // namespace
