// SPDX-License-Identifier: GPL-3.0-or-later
// What differs between the card games, one row a game. Everything else
// (dealing, judging, scoring, the ways to answer) is the same for all; the
// menu, the start settings and the results log take their games from here,
// so a new row is a new game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A game is known by its number, from 1, as the menu, the settings and the
// log name it; None is no game.
enum class GameMode : int { None = 0, Game1 = 1, Game2 = 2 };

constexpr int GameNumber(GameMode mode) { return static_cast<int>(mode); }

// Which name a pupil who cannot read yet hears.
enum class SpokenName {
    // The target's, at each deal and again on R (the cards are pictures).
    Target,
    // The card selected or lifted, never the target's (the target is a
    // picture: its name would give the answer away).
    SelectedCard,
};

struct GameKind {
    GameMode Mode;
    // The menu item's caption, UTF-8.
    const char* Caption;
    // The card picture of item n: the item's picture (first game) or its
    // name card (second game).
    std::string (*CardPicture)(std::int32_t item);
    // The target is shown as a picture in the frame (second game), or by its
    // name written under the frame (first game).
    bool TargetShownAsPicture;
    std::int32_t CardHeight;
    std::int32_t FrameHeight;
    // What a screen reader says of the frame, UTF-8; %1 is the target's name.
    const char* FrameName;
    SpokenName Spoken;
};

// Every game, in menu order.
const std::vector<GameKind>& GameKinds();

// The kind of a game; with no game played, the first game's.
const GameKind& KindOf(GameMode mode);

// The game of that number, or None.
GameMode GameOfNumber(int number);

// Adds a game after the others. The games are fixed before the window is
// built; a test tries a further game this way without a build of its own.
void AddGameKind(const GameKind& kind);
