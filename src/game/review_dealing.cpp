// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/review_dealing.h"

#include <algorithm>

#include "game/random_source.h"

namespace {

constexpr int CardsPerDeal = 5;

// Weights by box, first box first: each box is dealt half as often as the one below it.
constexpr std::int32_t BoxWeights[ReviewState::LastBox] = {16, 8, 4, 2, 1};

// Draws one item not yet taken, each with its weight.
std::int32_t DrawWeighted(const ReviewState& review, std::int32_t itemCount, const std::vector<std::int32_t>& taken) {
    std::int64_t total = 0;
    for (std::int32_t item = 1; item <= itemCount; ++item)
        if (std::find(taken.begin(), taken.end(), item) == taken.end()) total += review.WeightOf(item);
    // The weights are at most 16 an item; a catalogue is far below 2^27 items.
    std::int64_t drawn = RandomBelow(static_cast<std::int32_t>(total));
    for (std::int32_t item = 1; item <= itemCount; ++item) {
        if (std::find(taken.begin(), taken.end(), item) != taken.end()) continue;
        drawn -= review.WeightOf(item);
        if (drawn < 0) return item;
    }
    return itemCount;  // not reached: the draw is below the total
}

std::int32_t DrawUniform(std::int32_t itemCount, const std::vector<std::int32_t>& taken) {
    std::int32_t item = 0;
    do {
        item = RandomBelow(itemCount) + 1;
    } while (std::find(taken.begin(), taken.end(), item) != taken.end());
    return item;
}

}  // namespace

void ReviewState::AnsweredWrong(std::int32_t target, std::int32_t chosen, std::int32_t round) {
    Boxes_[target] = FirstBox;
    Boxes_[chosen] = FirstBox;
    Confusions_[target].insert(chosen);
    Confusions_[chosen].insert(target);
    Due_[target] = round + ReturnAfterRounds;
}

void ReviewState::AnsweredRightFirstTime(std::int32_t target) { Boxes_[target] = std::min(BoxOf(target) + 1, LastBox); }

void ReviewState::Dealt(const std::vector<std::int32_t>& items) {
    for (const std::int32_t item : items) Due_.erase(item);
}

void ReviewState::DealtInRound(const std::vector<std::int32_t>& items, std::int32_t round) {
    const auto on = [&items](std::int32_t item) { return std::find(items.begin(), items.end(), item) != items.end(); };
    for (const std::vector<std::int32_t>& group : DueGroupsAt(round))
        if (std::all_of(group.begin(), group.end(), on)) Due_.erase(group.front());
}

int ReviewState::BoxOf(std::int32_t item) const {
    const auto box = Boxes_.find(item);
    return box == Boxes_.end() ? FirstBox + 1 : box->second;
}

std::int32_t ReviewState::WeightOf(std::int32_t item) const { return BoxWeights[BoxOf(item) - 1]; }

std::vector<std::vector<std::int32_t>> ReviewState::DueGroupsAt(std::int32_t round) const {
    std::vector<std::pair<std::int32_t, std::int32_t>> due;  // (from round, item)
    for (const auto& [item, from] : Due_)
        if (from <= round) due.emplace_back(from, item);
    std::sort(due.begin(), due.end());
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<std::int32_t> seen;  // an item in one group is in no later one
    for (const auto& [from, item] : due) {
        if (std::find(seen.begin(), seen.end(), item) != seen.end()) continue;
        std::vector<std::int32_t> group = {item};
        for (const std::int32_t other : ConfusedWith(item))
            if (int(group.size()) <= ConfusedItemsBrought && std::find(seen.begin(), seen.end(), other) == seen.end())
                group.push_back(other);
        seen.insert(seen.end(), group.begin(), group.end());
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<std::int32_t> ReviewState::DueAt(std::int32_t round) const {
    std::vector<std::int32_t> items;
    for (const std::vector<std::int32_t>& group : DueGroupsAt(round)) items.insert(items.end(), group.begin(), group.end());
    return items;
}

const std::set<std::int32_t>& ReviewState::ConfusedWith(std::int32_t item) const {
    static const std::set<std::int32_t> none;
    const auto confusions = Confusions_.find(item);
    return confusions == Confusions_.end() ? none : confusions->second;
}

void CarryOver(ReviewState& review, const std::vector<EarlierAnswer>& answers) {
    // Due from round 1, the first round of this start.
    constexpr std::int32_t MistakeRound = 1 - ReviewState::ReturnAfterRounds;
    for (const EarlierAnswer& answer : answers) {
        // A round's first answer shows both cards were dealt again: what an
        // earlier mistake made due has come back. A later try in the same
        // round is no new deal.
        if (answer.FirstTry) review.Dealt({answer.Target, answer.Chosen});
        if (!answer.Right)
            review.AnsweredWrong(answer.Target, answer.Chosen, MistakeRound);
        else if (answer.FirstTry)
            review.AnsweredRightFirstTime(answer.Target);
    }
}

std::vector<std::int32_t> DrawReviewItems(const ReviewState& review, std::int32_t itemCount, std::int32_t round) {
    std::vector<std::int32_t> items;
    if (RandomBelow(ReviewState::UniformDealEvery) == 0) {
        while (items.size() < CardsPerDeal) items.push_back(DrawUniform(itemCount, items));
        return items;
    }
    // A due item comes with its look-alikes or waits for the next deal:
    // dealt without them it would be due no more, never seen beside them.
    for (const std::vector<std::int32_t>& group : review.DueGroupsAt(round)) {
        std::vector<std::int32_t> kept;
        for (const std::int32_t item : group)
            if (item >= 1 && item <= itemCount) kept.push_back(item);
        if (items.size() + kept.size() > CardsPerDeal) continue;
        items.insert(items.end(), kept.begin(), kept.end());
    }
    while (items.size() < CardsPerDeal) items.push_back(DrawWeighted(review, itemCount, items));
    // The due items came first: shuffled, their places tell nothing.
    for (std::size_t i = items.size() - 1; i > 0; --i)
        std::swap(items[i], items[static_cast<std::size_t>(RandomBelow(static_cast<std::int32_t>(i) + 1))]);
    return items;
}
