// What differs between the two card games. Everything else (dealing, judging,
// scoring, the ways to answer) is the same for both.
#pragma once

#include <cstdint>

enum class GameMode { None, Game1, Game2 };

struct GameKind {
    GameMode Mode;
    // The card picture of item n is this prefix, n and ".jpg": the item's
    // picture (first game) or its name card (second game).
    const char* CardPicturePrefix;
    // The target is shown as a picture in the frame (second game), or by its
    // name written under the frame (first game).
    bool TargetShownAsPicture;
    std::int32_t CardHeight;
    std::int32_t FrameHeight;
    // What a screen reader says of the frame, UTF-8; %1 is the target's name.
    const char* FrameName;
};

// The kind of the game played; with no game played, the first game's.
const GameKind& KindOf(GameMode mode);
