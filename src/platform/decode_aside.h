// SPDX-License-Identifier: GPL-3.0-or-later
// A slow decode (a big page or background) run on a thread of its own while
// the window keeps painting and its timers keep running (the music, the
// answer clip). The pointer and the keys wait until the decode is done, so
// what the pupil does next happens after what they did before, in order.
#pragma once

#include <QImage>
#include <functional>

// Runs decode on a thread of its own and returns its picture; an error it
// raises passes on here. Returns at once when decode is already done.
QImage DecodeAside(std::function<QImage()> decode);
