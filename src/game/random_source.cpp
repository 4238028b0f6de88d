// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/random_source.h"

#include <random>

namespace {

// Holds the one generator that seeding, drawing and saving share. RandomBelow keeps no state
// outside it, so a copy of the engine is the whole position.
std::mt19937& Engine() {
    static std::mt19937 engine;
    return engine;
}

}  // namespace

void SeedRandom(std::uint32_t seed) {
    Engine().seed(seed);
}

std::int32_t RandomBelow(std::int32_t n) {
    std::uniform_int_distribution<std::int32_t> draw(0, n - 1);
    return draw(Engine());
}

RandomPosition SaveRandomPosition() { return {Engine()}; }

void RestoreRandomPosition(const RandomPosition& position) { Engine() = position.Engine; }
