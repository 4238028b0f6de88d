// SPDX-License-Identifier: GPL-3.0-or-later
// Centring a window on the desktop at its first showing.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// left = (desktop width - window width) div 2, top likewise, each raised to 0
// if negative, measured from the top-left corner of the primary screen; the
// desktop spans all screens. outerSize is the
// window with its frame, title bar and menu bar.
QPoint CentredPosition(const QRect& desktop, const QSize& outerSize);

// Places the window (its frame) at the centre of the virtual desktop.
void MoveToDesktopCentre(QWidget* window);

// The frame a window manager puts around a window is known only once the
// window is on screen: centres the shown window again by its outer size as
// soon as that size is known (within a few seconds of showing it).
void CentreAgainOnceFramed(QWidget* window);
