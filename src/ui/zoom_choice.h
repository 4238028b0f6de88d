// SPDX-License-Identifier: GPL-3.0-or-later
// How much the window is zoomed for a classroom's screen or projector.
//
// The zoom is the program's own: the card table is laid out and judged in
// table pixels and drawn that many times larger (platform/table_zoom.h),
// and the menus, the status bar and the boxes take fonts as much larger
// (ui/zoomed_fonts.h). It comes on top of whatever the desktop scales its
// windows by (a high-DPI screen, a QT_SCALE_FACTOR), and every size here is
// in the desktop's pixels. A start meant for full screen (--fullscreen,
// --kiosk) takes the largest zoom at which the table fills the screen. F11
// changes the zoom while the program runs, in place: the full screen's is
// the largest that fits, the window's the one it had, or the one the
// settings ask for.
#pragma once

#include <QSize>
#include <QString>

#include "ui/start_settings.h"

// The zooms tried, from 1 up in these steps.
inline constexpr double ZoomStep = 0.25;

// Room a window manager takes round a window (borders, title bar), which
// is only known once the window is shown: the zoom leaves this much free.
inline constexpr QSize FrameAllowance(16, 48);

// Sizes in the desktop's pixels, the window's at 1x.
struct ZoomRoom {
    QSize WindowAtOne;  // the window without its frame
    QSize Screen;
    QSize Available;  // the screen less its panels
};

struct ZoomChoice {
    double Factor = 1.0;
    QString Note;  // for the terminal, when what was asked for is not what is done
    // The window's zoom when it leaves the full screen (F11): the one a
    // start without full screen would have had.
    double WindowFactor = 1.0;
};

// Whether the window, `atOne` at 1x, fits into `available` at that zoom with
// room left for the window manager's frame.
bool FramedWindowFits(QSize atOne, double factor, QSize available);

// The largest zoom, 1 or more in steps of ZoomStep, at which `atOne` fits
// into `room`; 1 when none does.
double LargestFittingZoom(QSize atOne, QSize room);

// `wanted`, or when the window would not fit `available` with its frame at
// that zoom, the largest that does.
double WindowZoomThatFits(QSize atOne, double wanted, QSize available);

// Full screen: the largest zoom that fits the screen. --zoom auto: the
// largest at which the framed window fits the available area. A factor
// given: that one, reduced to the largest that fits when it does not.
ZoomChoice ChooseZoom(const StartSettings& settings, const ZoomRoom& room);
