// Changing the zoom of a window already on the screen (F11 at the largest
// zoom that fits the screen).
//
// Qt reads its scale factor once, as the application starts, and offers no
// public way to change it later. Its high-DPI code does keep a factor per
// screen that can be set while a program runs (the private
// QHighDpiScaling::setScreenFactor). That is what this uses: the whole window,
// menus and boxes included, is then laid out and judged in the same table
// pixels as before, only drawn with more device pixels for each. Qt
// recomputes the window's size on the screen only when its surface is made,
// so the window is hidden and its surface made again; the caller shows it.
#pragma once

class QWidget;

// Sets how many device pixels `window` (a top-level window) gives a table
// pixel, by changing its screen's factor. When that is not what it has now,
// the window is hidden and its surface let go, and so are those of the
// program's hidden top-level windows (menus, the popup), which are then made
// again at the new zoom when next shown; true is returned, and the window
// is the caller's to show again. False when the zoom is already that one.
bool RezoomWindow(QWidget& window, double devicePixelsPerPixel);
