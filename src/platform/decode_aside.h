// SPDX-License-Identifier: GPL-3.0-or-later
// A slow decode (a big page or background, the five cards of a deal) run
// on threads of their own while the window keeps painting and its timers
// keep running (the music, the answer clip). The pointer and the keys wait
// until the decode is done, so what the pupil does next happens after what
// they did before, in order.
#pragma once

#include <QImage>
#include <cstddef>
#include <functional>
#include <future>
#include <vector>

// The most decodes run at once: a deal's five cards, side by side.
inline constexpr std::size_t MaxDecodesAside = 5;

// Runs decode on a thread of its own and returns its picture; an error it
// raises passes on here. Returns at once when decode is already done.
QImage DecodeAside(std::function<QImage()> decode);

// How long DecodeSideBySide waits for its decodes before the window paints
// meanwhile.
inline constexpr int BlockBeforePaintingMs = 100;

// Runs the decodes side by side, at most MaxDecodesAside at once, each
// thread ended before this returns. Decodes done within
// BlockBeforePaintingMs run no event of the window meanwhile; longer ones
// wait as DecodeAside does. Gives each decode's outcome in their order,
// all ready: its picture, or the error it raised, from get().
std::vector<std::future<QImage>> DecodeSideBySide(std::vector<std::function<QImage()>> decodes);
