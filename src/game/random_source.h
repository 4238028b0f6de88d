// SPDX-License-Identifier: GPL-3.0-or-later
// The one random source of the games; only dealing draws from it.
#pragma once

#include <cstdint>
#include <random>

// Restarts the sequence. The window seeds once per run from the clock; tests
// seed it themselves to replay a deal.
void SeedRandom(std::uint32_t seed);

// A uniformly drawn integer from 0 to n - 1, for n >= 1.
std::int32_t RandomBelow(std::int32_t n);

// Where the sequence stands. A look ahead at the next draws saves it and
// puts it back, so the draws that count see exactly what they would have.
struct RandomPosition {
    std::mt19937 Engine;
};
RandomPosition SaveRandomPosition();
void RestoreRandomPosition(const RandomPosition& position);
