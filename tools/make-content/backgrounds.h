// SPDX-License-Identifier: GPL-3.0-or-later
// The four table backgrounds of image\: calm grounds, 800 x 640, on which the
// cards and the frame stand out.
#pragma once

#include <QImage>

QImage DefaultBackground();  // bg.jpg: pale blue drafting paper
QImage WoodBackground();     // bg1.jpg: light oak
QImage CircuitBackground();  // bg2.jpg: soft green with faint circuit tracks
QImage DotsBackground();     // bg3.jpg: warm sand with soft dots
