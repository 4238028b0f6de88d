// How much the window is zoomed for a classroom's screen or projector.
//
// The zoom is Qt's own scale factor (QT_SCALE_FACTOR), chosen once before
// the application object that runs the program is made. Qt then scales the
// whole window (menus, boxes, text, the pointer), and everything the table
// does stays in table pixels: the corner rule, the drop places, clicks and
// keys are judged exactly as at 1x with no code of ours in between. A start
// meant for full screen (--fullscreen, --kiosk) takes the largest zoom at
// which the table fills the screen. F11 changes the zoom while the program
// runs (platform/window_zoom.h): the full screen's is the largest that
// fits, the window's the one it had, or the one the settings ask for. The
// other way, scaling the table ourselves, would need a second presentation
// of every control and of the pointer's routing, and a second set of rules
// to keep right.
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
    double Unit = 1.0;  // the zoom a start has when the settings ask for none
};

struct ZoomChoice {
    double Factor = 1.0;
    QString Note;  // for the terminal, when what was asked for is not what is done
    // The window's zoom when it leaves the full screen (F11): the one a
    // start without full screen would have had.
    double WindowFactor = 1.0;
};

// Whether the window, `atOne` at 1x, fits into `available` at that zoom with
// room left for the window manager's frame (all in device pixels).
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
