// How much the window is zoomed for a classroom's screen or projector.
//
// The zoom is Qt's own scale factor (QT_SCALE_FACTOR), chosen once before
// the application object that runs the program is made. Qt then scales the
// whole window (menus, boxes, text, the pointer), and everything the table
// does stays in table pixels: the corner rule, the drop places, clicks and
// keys are judged exactly as at 1x with no code of ours in between. The
// price is that the factor cannot change while the program runs: F11 shows
// the table at the zoom the program started with, centred on a dark margin.
// A start meant for full screen (--fullscreen, --kiosk) takes the largest
// zoom at which the table fills the screen. The other way, scaling the
// table ourselves, would need a second presentation of every control and
// of the pointer's routing, and a second set of rules to keep right.
#pragma once

#include <QSize>
#include <QString>

#include "ui/start_settings.h"

// The zooms tried, from 1 up in these steps.
inline constexpr double ZoomStep = 0.25;

// Room a window manager takes round a window (borders, title bar), which
// is only known once the window is shown: the zoom leaves this much free.
inline constexpr QSize FrameAllowance(16, 48);

// Sizes in device pixels, measured at 1x.
struct ZoomRoom {
    QSize WindowAtOne;  // the window without its frame
    QSize Screen;
    QSize Available;  // the screen less its panels
};

struct ZoomChoice {
    double Factor = 1.0;
    QString Note;  // for the terminal, when what was asked for is not what is done
};

// Whether the window, `atOne` at 1x, fits into `available` at that zoom with
// room left for the window manager's frame (all in device pixels).
bool FramedWindowFits(QSize atOne, double factor, QSize available);

// The largest zoom, 1 or more in steps of ZoomStep, at which `atOne` fits
// into `room`; 1 when none does.
double LargestFittingZoom(QSize atOne, QSize room);

// Full screen: the largest zoom that fits the screen. --zoom auto: the
// largest at which the framed window fits the available area. A factor
// given: that one, reduced to the largest that fits when it does not.
ZoomChoice ChooseZoom(const StartSettings& settings, const ZoomRoom& room);
