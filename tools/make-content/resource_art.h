// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures built into the program: splash, table background, deal
// button and the program icon.
#pragma once

#include <QImage>

QImage SplashPicture();       // 400 x 300, the program's name
QImage TablePicture();        // 800 x 640, the default table cloth
QImage DealButtonPicture();   // 120 x 120, a button face reading 发牌
QImage IconPicture(int size); // square, full colour
// The 32 x 32 icon reduced to a fixed table of 16 colours.
QImage SixteenColourIcon();
