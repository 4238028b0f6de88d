/*
 * Looks up a mode's constant settings by fixed position, so the order of rows matters.
 */
#include "game/game_kinds.h"

namespace {

constexpr GameKind Kinds[] = {
    {GameMode::Game1, "image\\", false, 120, 120, "目标框：请把“%1”的图片放进来"},
    {GameMode::Game2, "image\\a", true, 145, 145, "目标框：框里是“%1”的图片，请把它的名称放进来"},
};

}  // namespace

const GameKind& KindOf(GameMode mode) { return mode == GameMode::Game2 ? Kinds[1] : Kinds[0]; }
