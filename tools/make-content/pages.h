// SPDX-License-Identifier: GPL-3.0-or-later
// The full-page pictures of image\: the start page b0 and the ten hardware
// topic pages b1..b10, drawn at 1370 x 846 (twice the table's size).
#pragma once

#include <QImage>

#include "game/pack_layout.h"

// As many topic pages as the program shows.
constexpr int TopicCount = PackLayout::TopicCount;

QImage StartPage();
// topic 1..10 in menu order: 主板, CPU, 内存条, 硬盘, 显示器及显示卡, 打印机,
// 软驱和软盘, 键盘和鼠标, 光驱及光盘, 优盘.
QImage TopicPage(int topic);
