// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a window: a bare Qt main window with a menu bar of a few
// menus and a status bar, and nothing else. Its menus carry the program's
// own five Chinese captions, as a Chinese window cannot show its menus
// without finding and loading a font with Chinese glyphs; with Latin
// captions the floor would leave that out.
#pragma once

#include <QMainWindow>
#include <memory>

inline constexpr const char* BareWindowTitle = "bare window";

std::unique_ptr<QMainWindow> MakeBareWindow();
