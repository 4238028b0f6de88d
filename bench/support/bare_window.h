// The floor of a window: a bare Qt main window with a menu bar of a few
// menus and a status bar, and nothing else.
#pragma once

#include <QMainWindow>
#include <memory>

inline constexpr const char* BareWindowTitle = "bare window";

std::unique_ptr<QMainWindow> MakeBareWindow();
