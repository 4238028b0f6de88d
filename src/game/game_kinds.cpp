// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_kinds.h"

#include <algorithm>

#include "game/pack_layout.h"

namespace {

// Keeps the table of games in one function-local static, built on first use, which the lookups
// scan from the front and AddGameKind extends. The first row with a matching mode or number wins.
std::vector<GameKind>& Kinds() {
    static std::vector<GameKind> kinds = {
        {GameMode::Game1, "游戏１", PackLayout::ItemPicture, false, 120, 120, "目标框：请把“%1”的图片放进来", SpokenName::Target},
        {GameMode::Game2, "游戏２", PackLayout::NameCard, true, 145, 145, "目标框：框里是“%1”的图片，请把它的名称放进来",
         SpokenName::SelectedCard},
    };
    return kinds;
}

}  // namespace

const std::vector<GameKind>& GameKinds() { return Kinds(); }

const GameKind& KindOf(GameMode mode) {
    const std::vector<GameKind>& kinds = Kinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [mode](const GameKind& k) { return k.Mode == mode; });
    return kind != kinds.end() ? *kind : kinds.front();
}

GameMode GameOfNumber(int number) {
    for (const GameKind& kind : Kinds())
        if (GameNumber(kind.Mode) == number) return kind.Mode;
    return GameMode::None;
}

// Growing the vector can move its rows, so a reference got from KindOf earlier must not be used
// after this.
void AddGameKind(const GameKind& kind) { Kinds().push_back(kind); }
