// SPDX-License-Identifier: GPL-3.0-or-later
// Review dealing: the items a pupil confused come back to the table. What
// the pupil knows of each item is kept in Leitner boxes; the five cards of
// a deal are drawn with weights from them, while the target stays a plain
// draw among the five, so it is never easier to guess than in a uniform
// deal. Off unless the teacher turns it on.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class ReviewState {
public:
    // The boxes, from the one of the items least known.
    static constexpr int FirstBox = 1;
    static constexpr int LastBox = 5;
    // A confused item comes back this many rounds after the mistake, and
    // stays due until it is dealt.
    static constexpr std::int32_t ReturnAfterRounds = 2;
    // One deal in this many stays a plain uniform deal.
    static constexpr std::int32_t UniformDealEvery = 5;
    // Of the items a due item was confused with, at most this many come with it.
    static constexpr int ConfusedItemsBrought = 2;

    // A wrong answer in round `round`: the target and the card chosen
    // instead both go back to the first box, each is noted as confused
    // with the other, and the target is due again.
    void AnsweredWrong(std::int32_t target, std::int32_t chosen, std::int32_t round);
    // A right first answer: the target moves up a box.
    void AnsweredRightFirstTime(std::int32_t target);
    // These items came back (an earlier start's log says so): a due one
    // among them is due no more.
    void Dealt(const std::vector<std::int32_t>& items);
    // Round `round` dealt these items: a due one among them is due no more
    // if its look-alikes lay beside it. Dealt by its weight before its
    // time, or alone in a uniform deal, it is still to come back with them.
    void DealtInRound(const std::vector<std::int32_t>& items, std::int32_t round);

    // The item's box; an item never answered sits in the second box, so
    // it is still dealt often enough to be met.
    int BoxOf(std::int32_t item) const;
    // The weight an item is drawn with: the lower its box, the more often.
    std::int32_t WeightOf(std::int32_t item) const;
    // The items due at `round`, the most overdue first, each with up to two
    // of those it was confused with: one group a due item.
    std::vector<std::vector<std::int32_t>> DueGroupsAt(std::int32_t round) const;
    // The same, one list.
    std::vector<std::int32_t> DueAt(std::int32_t round) const;
    const std::set<std::int32_t>& ConfusedWith(std::int32_t item) const;

    bool operator==(const ReviewState&) const = default;

private:
    std::map<std::int32_t, int> Boxes_;
    // Item -> the round from which it is due.
    std::map<std::int32_t, std::int32_t> Due_;
    std::map<std::int32_t, std::set<std::int32_t>> Confusions_;
};

// An answer of one of this pupil's earlier starts, by item numbers.
struct EarlierAnswer {
    std::int32_t Target = 0;
    std::int32_t Chosen = 0;
    bool Right = false;
    // The first answer of its round: only such a right one moves an item up.
    bool FirstTry = false;
};

// The earlier answers replayed in their order, as if this start had seen
// them: the boxes and the confusions come out as they were, and an item
// whose last answer was wrong is due from the first round of this start,
// bringing the items it was confused with.
void CarryOver(ReviewState& review, const std::vector<EarlierAnswer>& answers);

// The five distinct items of a review deal, out of items 1 to itemCount
// (at least five), drawing from the program's random source: the items due
// first, then the rest by weight; or, one deal in five, all uniformly.
std::vector<std::int32_t> DrawReviewItems(const ReviewState& review, std::int32_t itemCount, std::int32_t round);
