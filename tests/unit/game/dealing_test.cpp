// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/catalogue_reader.h"
#include "game/dealing.h"
#include "game/random_source.h"
#include "game/review_dealing.h"
#include "platform/file_io.h"

namespace {

struct PlacedCard {
    int Slot;
    std::string PicturePath;
    std::string Name;
    bool operator==(const PlacedCard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PlacedCard& card) {
    return out << "{" << card.Slot << ", " << card.PicturePath << ", " << card.Name << "}";
}

// A game just started on a catalogue whose entry n is named "item<n>".
GameState StartedGame(GameMode mode, std::int32_t itemCount) {
    GameState state;
    state.Mode = mode;
    for (std::int32_t n = 1; n <= itemCount; ++n) state.Catalogue.Append("item" + std::to_string(n));
    state.ItemCount = itemCount;
    return state;
}

// Deals once and records every card the window was asked to place.
std::vector<PlacedCard> DealAndRecord(GameState& state) {
    std::vector<PlacedCard> placed;
    DealRound(state, [&](int slot, const std::string& path, const std::string& name) {
        placed.push_back({slot, path, name});
    });
    return placed;
}

// Replays the drawing rule on a freshly seeded source: a number already dealt
// in this round is drawn again. Returns the item numbers and the target slot.
struct ExpectedDeal {
    std::vector<std::int32_t> Items;
    int TargetIndex = 0;
    int Redraws = 0;
};

ExpectedDeal ReplayDeal(std::int32_t itemCount) {
    ExpectedDeal deal;
    while (deal.Items.size() < 5) {
        const std::int32_t n = RandomBelow(itemCount) + 1;
        if (std::find(deal.Items.begin(), deal.Items.end(), n) != deal.Items.end()) {
            ++deal.Redraws;
            continue;
        }
        deal.Items.push_back(n);
    }
    deal.TargetIndex = RandomBelow(5);
    return deal;
}

TEST(DealRoundTest, DealsFiveDistinctItemsAndATargetAmongThem) {
    for (std::int32_t itemCount : {5, 6, 300}) {
        std::set<std::int32_t> seenOverall;
        for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
            SeedRandom(seed);
            GameState state = StartedGame(GameMode::Game1, itemCount);
            const std::vector<PlacedCard> placed = DealAndRecord(state);
            ASSERT_EQ(placed.size(), 5u) << itemCount << " items, seed " << seed;
            std::set<std::string> names;
            for (std::size_t i = 0; i < placed.size(); ++i) {
                EXPECT_EQ(placed[i].Slot, static_cast<int>(i) + 1);
                names.insert(placed[i].Name);
                seenOverall.insert(std::stoi(placed[i].Name.substr(4)));
            }
            EXPECT_EQ(names.size(), 5u) << itemCount << " items, seed " << seed;
            EXPECT_EQ(state.UsedNumbers.size(), 5u);
            EXPECT_TRUE(state.RoundActive);
            EXPECT_EQ(state.DealtNames.size(), 5u);
            EXPECT_NE(std::find(state.DealtNames.begin(), state.DealtNames.end(), state.TargetName),
                      state.DealtNames.end());
        }
        // Every item turns up in some deal: the draw covers the whole catalogue.
        EXPECT_EQ(seenOverall.size(), static_cast<std::size_t>(itemCount)) << itemCount << " items";
    }
}

// The cards, their paths and the target follow the draws of the random source
// in the order the deal makes them; a second deal goes on with the same source.
TEST(DealRoundTest, FollowsTheDrawOrderOfTheRandomSource) {
    struct OrderCase {
        GameMode Mode;
        std::int32_t ItemCount;
        std::uint32_t Seed;
    };
    int redraws = 0;
    for (const OrderCase& c : {OrderCase{GameMode::Game1, 7, 42}, OrderCase{GameMode::Game2, 12, 7},
                               OrderCase{GameMode::Game1, 5, 2024}, OrderCase{GameMode::Game2, 300, 99}}) {
        SeedRandom(c.Seed);
        GameState state = StartedGame(c.Mode, c.ItemCount);
        std::vector<std::vector<PlacedCard>> deals = {DealAndRecord(state)};
        std::vector<std::string> targets = {state.TargetName};
        deals.push_back(DealAndRecord(state));
        targets.push_back(state.TargetName);

        SeedRandom(c.Seed);
        for (std::size_t d = 0; d < deals.size(); ++d) {
            const ExpectedDeal expected = ReplayDeal(c.ItemCount);
            if (d + 1 == deals.size()) {
                // The last deal's numbers, and only those, are the used ones.
                EXPECT_EQ(state.UsedNumbers, std::set<std::int32_t>(expected.Items.begin(), expected.Items.end()));
            }
            redraws += expected.Redraws;
            std::vector<PlacedCard> expectedCards;
            for (int slot = 1; slot <= 5; ++slot) {
                const std::int32_t n = expected.Items[static_cast<std::size_t>(slot - 1)];
                const std::string prefix = c.Mode == GameMode::Game1 ? "image\\" : "image\\a";
                expectedCards.push_back({slot, prefix + std::to_string(n) + ".jpg", "item" + std::to_string(n)});
            }
            EXPECT_EQ(deals[d], expectedCards) << "seed " << c.Seed << ", deal " << d;
            EXPECT_EQ(targets[d], expectedCards[static_cast<std::size_t>(expected.TargetIndex)].Name);
        }
    }
    // The cases must have exercised the draw-again rule.
    EXPECT_GT(redraws, 0);
}

TEST(DealRoundTest, CardPathsNameTheItemNumberInDecimal) {
    struct PathCase {
        GameMode Mode;
        std::int32_t Item;
        const char* Path;
    };
    const std::vector<PathCase> cases = {
        {GameMode::Game1, 7, "image\\7.jpg"},    {GameMode::Game2, 7, "image\\a7.jpg"},
        {GameMode::Game1, 10, "image\\10.jpg"},  {GameMode::Game2, 10, "image\\a10.jpg"},
        {GameMode::Game1, 256, "image\\256.jpg"}, {GameMode::Game2, 1000, "image\\a1000.jpg"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(CardPicturePath(StartedGame(c.Mode, 5), c.Item), c.Path);
    }
}

// A card picture that cannot be loaded stops the deal at that card: the cards
// before it are dealt, the round is open, the old target stays.
TEST(DealRoundTest, FailedCardLeavesAHalfDealtOpenRound) {
    GameState state = StartedGame(GameMode::Game2, 20);
    state.DealtNames = {"old1", "old2", "old3", "old4", "old5"};
    state.TargetName = "old3";
    SeedRandom(5);
    std::vector<PlacedCard> placed;
    const auto failAtSlot3 = [&](int slot, const std::string& path, const std::string& name) {
        placed.push_back({slot, path, name});
        if (slot == 3) throw ProgramError(CannotOpenFileMessage(path));
    };
    try {
        DealRound(state, failAtSlot3);
        FAIL() << "the failing card did not stop the deal";
    } catch (const ProgramError& error) {
        ASSERT_EQ(placed.size(), 3u);
        EXPECT_EQ(error.what(), "Cannot open file " + placed[2].PicturePath);
    }
    EXPECT_TRUE(state.RoundActive);
    EXPECT_EQ(state.DealtNames, (std::vector<std::string>{placed[0].Name, placed[1].Name}));
    EXPECT_EQ(state.TargetName, "old3");

    // The deal stopped drawing at the failed card: no target was drawn.
    const std::int32_t nextDraw = RandomBelow(1000);
    SeedRandom(5);
    std::vector<std::string> firstThree;
    while (firstThree.size() < 3) {
        const std::string name = "item" + std::to_string(RandomBelow(20) + 1);
        if (std::find(firstThree.begin(), firstThree.end(), name) == firstThree.end()) firstThree.push_back(name);
    }
    EXPECT_EQ(firstThree, (std::vector<std::string>{placed[0].Name, placed[1].Name, placed[2].Name}));
    EXPECT_EQ(RandomBelow(1000), nextDraw);
}

TEST(DealRoundTest, TargetPictureIsThatOfTheFirstEntryWithTheName) {
    GameState state = StartedGame(GameMode::Game2, 12);
    state.Catalogue = {"CPU", "item2", "CPU", "item4", "Cpu", "", "item7", "item8", "", "item10", "item11", "item12"};
    struct TargetCase {
        const char* Target;
        const char* Path;
    };
    for (const TargetCase& c : {TargetCase{"CPU", "image\\1.jpg"}, TargetCase{"Cpu", "image\\5.jpg"},
                                TargetCase{"", "image\\6.jpg"}, TargetCase{"item12", "image\\12.jpg"},
                                TargetCase{"item10", "image\\10.jpg"}}) {
        state.TargetName = c.Target;
        EXPECT_EQ(TargetPicturePath(state), c.Path) << "target \"" << c.Target << "\"";
    }
}

// A deal whose target is a name the catalogue holds twice points at the
// first of them, whichever card was dealt.
TEST(DealRoundTest, DealtDuplicateTargetShowsTheFirstEntryPicture) {
    int duplicateTargets = 0;
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        GameState state = StartedGame(GameMode::Game2, 6);
        state.Catalogue = {"item1", "same", "item3", "item4", "same", "item6"};
        SeedRandom(seed);
        DealAndRecord(state);
        if (state.TargetName != "same") continue;
        ++duplicateTargets;
        EXPECT_EQ(TargetPicturePath(state), "image\\2.jpg") << "seed " << seed;
    }
    EXPECT_GT(duplicateTargets, 0);
}

// Item numbers above 255 count as dealt too, so a long catalogue never puts
// the same item on two cards of one deal.
TEST(DealRoundTest, NumbersAbove255AreNotDealtTwice) {
    std::uint32_t seed = 0;
    for (std::uint32_t candidate = 1; candidate < 200000 && seed == 0; ++candidate) {
        SeedRandom(candidate);
        std::vector<std::int32_t> draws;
        for (int i = 0; i < 5; ++i) draws.push_back(RandomBelow(300) + 1);
        for (std::size_t i = 0; i < draws.size() && seed == 0; ++i) {
            if (draws[i] > 255 && std::count(draws.begin(), draws.end(), draws[i]) > 1) seed = candidate;
        }
    }
    ASSERT_NE(seed, 0u) << "no seed repeats a number above 255 in its first draws";

    SeedRandom(seed);
    GameState state = StartedGame(GameMode::Game1, 300);
    const std::vector<PlacedCard> placed = DealAndRecord(state);
    std::set<std::string> names;
    for (const PlacedCard& card : placed) names.insert(card.Name);
    EXPECT_EQ(names.size(), 5u) << "seed " << seed;
    EXPECT_TRUE(std::any_of(state.UsedNumbers.begin(), state.UsedNumbers.end(), [](std::int32_t n) { return n > 255; }));
}

// Every deal that put its five cards down is a round with a number of its
// own; one stopped by a card that could not be shown is none.
TEST(DealRoundTest, CountsTheRoundsDealtButNotAFailedDeal) {
    GameState state = StartedGame(GameMode::Game1, 20);
    SeedRandom(3);
    DealAndRecord(state);
    EXPECT_EQ(state.RoundsDealt, 1);
    const auto failAtSlot4 = [](int slot, const std::string& path, const std::string&) {
        if (slot == 4) throw ProgramError(CannotOpenFileMessage(path));
    };
    EXPECT_THROW(DealRound(state, failAtSlot4), ProgramError);
    EXPECT_EQ(state.RoundsDealt, 1);
    state.Mode = GameMode::None;
    DealAndRecord(state);
    EXPECT_EQ(state.RoundsDealt, 1) << "no game, no round";
    state.Mode = GameMode::Game2;
    DealAndRecord(state);
    EXPECT_EQ(state.RoundsDealt, 2);
}

// With no game chosen there is nothing to deal: no draw, no card, no change.
TEST(DealRoundTest, DealWithoutAGameDoesNothing) {
    GameState state = StartedGame(GameMode::Game1, 8);
    state.Mode = GameMode::None;
    state.DealtNames = {"a", "b"};
    state.TargetName = "b";
    state.UsedNumbers = {1, 2};
    state.LiftedIndex = 2;
    SeedRandom(11);
    const std::int32_t firstDraw = RandomBelow(1000);

    SeedRandom(11);
    const std::vector<PlacedCard> placed = DealAndRecord(state);
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(RandomBelow(1000), firstDraw);
    EXPECT_FALSE(state.RoundActive);
    EXPECT_EQ(state.DealtNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(state.TargetName, "b");
    EXPECT_EQ(state.UsedNumbers, (std::set<std::int32_t>{1, 2}));
    EXPECT_EQ(state.LiftedIndex, 2);
}

// A hand-made state too short for a deal is refused instead of drawing forever.
TEST(DealRoundTest, TooShortCatalogueIsRefused) {
    GameState state = StartedGame(GameMode::Game1, 4);
    EXPECT_THROW(DealAndRecord(state), ProgramError);
    EXPECT_FALSE(state.RoundActive);
}

// A deal whose card pictures were looked at ahead deals exactly what a deal
// without the look gives from the same seed: the same cards and target, the
// random source left at the same place, the review boxes untouched by the
// look. So too after a deal stopped by a card that could not be shown, and
// the redeal after it. The expected deals come from a twin state dealt
// the plain way.
TEST(DealRoundTest, LookingAheadAtTheCardsChangesNoDeal) {
    struct LookCase {
        GameMode Mode;
        std::int32_t ItemCount;
        std::uint32_t Seed;
        bool Review;
    };
    const auto failAtSlot3 = [](std::vector<PlacedCard>& placed) {
        return [&placed](int slot, const std::string& path, const std::string& name) {
            placed.push_back({slot, path, name});
            if (slot == 3) throw ProgramError(CannotOpenFileMessage(path));
        };
    };
    for (const LookCase& c : {LookCase{GameMode::Game1, 7, 42, false}, LookCase{GameMode::Game2, 12, 7, false},
                              LookCase{GameMode::Game1, 40, 2027, true}, LookCase{GameMode::Game2, 9, 5, true}}) {
        GameState looked = StartedGame(c.Mode, c.ItemCount);
        if (c.Review) {
            looked.Review.emplace();
            CarryOver(*looked.Review, {{3, 4, false, true}, {5, 3, false, true}, {6, 6, true, true}});
        }
        GameState plain = looked;
        // Each round: a deal, a deal failing at its third card, a redeal.
        std::vector<std::vector<PlacedCard>> lookedDeals(3), plainDeals(3);
        std::vector<std::vector<std::string>> lookedAhead;
        SeedRandom(c.Seed);
        for (int deal = 0; deal < 3; ++deal) {
            const std::optional<ReviewState> reviewBefore = looked.Review;
            lookedAhead.push_back(NextDealCardPictures(looked));
            EXPECT_EQ(looked.Review, reviewBefore) << "the look ahead moved the review boxes";
            if (deal == 1)
                EXPECT_THROW(DealRound(looked, failAtSlot3(lookedDeals[deal])), ProgramError);
            else
                lookedDeals[deal] = DealAndRecord(looked);
        }
        const std::int32_t lookedNext = RandomBelow(1 << 30);
        SeedRandom(c.Seed);
        plainDeals[0] = DealAndRecord(plain);
        EXPECT_THROW(DealRound(plain, failAtSlot3(plainDeals[1])), ProgramError);
        plainDeals[2] = DealAndRecord(plain);
        const std::int32_t plainNext = RandomBelow(1 << 30);

        const std::string where = "seed " + std::to_string(c.Seed) + (c.Review ? ", review" : "");
        EXPECT_EQ(lookedDeals, plainDeals) << where;
        for (int deal = 0; deal < 3; ++deal) {
            ASSERT_EQ(lookedAhead[deal].size(), 5u) << where;
            for (const PlacedCard& card : plainDeals[deal])
                EXPECT_EQ(lookedAhead[deal][card.Slot - 1], card.PicturePath) << where << ", deal " << deal;
        }
        EXPECT_EQ(plainDeals[1].size(), 3u) << "the failed deal stopped at its third card";
        EXPECT_EQ(looked.TargetName, plain.TargetName) << where;
        EXPECT_EQ(looked.RoundsDealt, plain.RoundsDealt) << where;
        EXPECT_EQ(looked.Review, plain.Review) << where;
        EXPECT_EQ(lookedNext, plainNext) << "the random source went on from another place, " << where;
    }
}

// Nothing to look at without a game, and a state too short for a deal is
// refused as the deal refuses it; neither draws.
TEST(DealRoundTest, LookingAheadWithoutADealDrawsNothing) {
    GameState none = StartedGame(GameMode::Game1, 8);
    none.Mode = GameMode::None;
    GameState tooShort = StartedGame(GameMode::Game2, 4);
    SeedRandom(11);
    const std::int32_t firstDraw = RandomBelow(1000);
    SeedRandom(11);
    EXPECT_TRUE(NextDealCardPictures(none).empty());
    EXPECT_THROW(NextDealCardPictures(tooShort), ProgramError);
    EXPECT_EQ(RandomBelow(1000), firstDraw);
}

TEST(RandomSourceTest, DrawsUniformlyBelowTheBound) {
    SeedRandom(3);
    std::vector<int> counts(5, 0);
    for (int i = 0; i < 50000; ++i) {
        const std::int32_t r = RandomBelow(5);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 5);
        ++counts[static_cast<std::size_t>(r)];
    }
    for (int count : counts) EXPECT_NEAR(count, 10000, 500);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomBelow(1), 0);
}

}  // namespace
