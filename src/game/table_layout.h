// SPDX-License-Identifier: GPL-3.0-or-later
// Where everything lies on the card table, in table pixels. The window, the
// judging of drops and the pack tool (which sizes pictures for their places)
// all take the table's geometry from here.
#pragma once

#include <cstdint>

// Left, top, width, height in pixels on the card table; right edge is
// Left + Width, bottom edge Top + Height.
struct Rect {
    std::int32_t Left, Top, Width, Height;
};

namespace TableLayout {

// The table, and the border round it that fills the window between the menu
// bar and the status bar.
inline constexpr std::int32_t Width = 685;
inline constexpr std::int32_t Height = 423;
inline constexpr Rect InBorder{4, 6, Width, Height};
inline constexpr std::int32_t BorderWidth = 693;
inline constexpr std::int32_t BorderHeight = 433;

inline constexpr std::int32_t CardLefts[5] = {22, 152, 282, 412, 542};
inline constexpr std::int32_t CardTop = 224;
inline constexpr std::int32_t CardWidth = 120;

// The frame is 121 wide; its height follows the game's cards (game_kinds.h).
// Before any game it is square.
inline constexpr Rect TargetFrame{280, 16, 121, 121};
inline constexpr Rect TargetNameLabel{290, 145, 103, 14};
// With --pinyin the label grows into the free space above the card row: a
// row of pinyin as wide as the table's middle, and the name under it.
inline constexpr Rect TargetNameWithPinyin{240, 141, 201, 42};
inline constexpr Rect TargetPicture{160, 16, 120, 145};
inline constexpr Rect DealButton{16, 16, 120, 120};
inline constexpr Rect AnswerClip{511, 16, 68, 73};

// The window's font, which the target's name is written in: a Song face at
// 14 px, the first of these families found. tesselka-pack measures names
// in it, so the check and the label agree on what fits.
inline constexpr const char* FontFamilies[] = {"AR PL UMing CN", "Noto Serif CJK SC", "WenQuanYi Zen Hei"};
inline constexpr int FontPixelSize = 14;

// The pinyin over the target's name: a textbook Kai face, which draws the
// tone marks well, at a size a pupil reads at the table's own size.
inline constexpr const char* PinyinFontFamilies[] = {"AR PL UKai CN", "LXGW WenKai", "AR PL UMing CN"};
inline constexpr int PinyinPixelSize = 16;

}  // namespace TableLayout
