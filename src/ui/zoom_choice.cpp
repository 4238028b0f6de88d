// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/zoom_choice.h"

#include <cmath>

namespace {

bool Fits(QSize atOne, double factor, QSize room) {
    // A part of a pixel needs a whole one: 801 pixels at 1.25 are 1001.25 and fit only in 1002 or
    // more.
    return std::ceil(atOne.width() * factor) <= room.width() && std::ceil(atOne.height() * factor) <= room.height();
}

QSize LessFrame(QSize available) { return available - FrameAllowance; }

}  // namespace

bool FramedWindowFits(QSize atOne, double factor, QSize available) {
    return Fits(atOne, factor, LessFrame(available));
}

double LargestFittingZoom(QSize atOne, QSize room) {
    // Also the answer when the window does not fit even at 1.0: nothing here goes below its plain
    // size.
    double best = 1.0;
    for (double factor = 1.0 + ZoomStep; factor <= MaximumZoom && Fits(atOne, factor, room); factor += ZoomStep)
        best = factor;
    return best;
}

double WindowZoomThatFits(QSize atOne, double wanted, QSize available) {
    // A wanted factor that fits is returned unchanged, even between two steps of ZoomStep; only
    // the replacement is a whole number of steps above 1.0.
    return FramedWindowFits(atOne, wanted, available) ? wanted : LargestFittingZoom(atOne, LessFrame(available));
}

namespace {

ZoomChoice ChooseWindowZoom(const StartSettings& settings, const ZoomRoom& room) {
    if (!settings.Zoom) return {1.0, {}, 1.0};
    if (settings.Zoom->Auto) {
        const double fitting = LargestFittingZoom(room.WindowAtOne, LessFrame(room.Available));
        return {fitting, {}, fitting};
    }
    const double asked = settings.Zoom->Factor;
    const double fitting = WindowZoomThatFits(room.WindowAtOne, asked, room.Available);
    // Exact comparison works because a factor that fits comes back as the same value. An asked 1.0
    // that is too big also comes back as 1.0, without a note.
    if (fitting == asked) return {asked, {}, asked};
    const QString note = QStringLiteral("放大 %1 倍窗口放不进屏幕，改为 %2 倍").arg(asked).arg(fitting);
    return {fitting, note, fitting};
}

}  // namespace

ZoomChoice ChooseZoom(const StartSettings& settings, const ZoomRoom& room) {
    const ZoomChoice window = ChooseWindowZoom(settings, room);
    if (!settings.InFullScreen()) return window;
    // The whole screen counts here, with no allowance for a frame. The factor chosen for the
    // window is carried along, but its note is dropped.
    ZoomChoice choice{LargestFittingZoom(room.WindowAtOne, room.Screen), {}, window.WindowFactor};
    if (settings.Zoom && !settings.Zoom->Auto && settings.Zoom->Factor != choice.Factor)
        choice.Note = QStringLiteral("全屏时按屏幕放大 %1 倍，没有用 zoom 的 %2 倍")
                          .arg(choice.Factor)
                          .arg(settings.Zoom->Factor);
    return choice;
}
