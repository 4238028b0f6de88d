#include "ui/zoom_choice.h"

#include <cmath>

namespace {

bool Fits(QSize atOne, double factor, QSize room) {
    return std::ceil(atOne.width() * factor) <= room.width() && std::ceil(atOne.height() * factor) <= room.height();
}

QSize LessFrame(QSize available) { return available - FrameAllowance; }

}  // namespace

bool FramedWindowFits(QSize atOne, double factor, QSize available) {
    return Fits(atOne, factor, LessFrame(available));
}

double LargestFittingZoom(QSize atOne, QSize room) {
    double best = 1.0;
    for (double factor = 1.0 + ZoomStep; factor <= MaximumZoom && Fits(atOne, factor, room); factor += ZoomStep)
        best = factor;
    return best;
}

ZoomChoice ChooseZoom(const StartSettings& settings, const ZoomRoom& room) {
    if (settings.InFullScreen()) {
        ZoomChoice choice{LargestFittingZoom(room.WindowAtOne, room.Screen), {}};
        if (settings.Zoom && !settings.Zoom->Auto && settings.Zoom->Factor != choice.Factor)
            choice.Note = QStringLiteral("全屏时按屏幕放大 %1 倍，没有用 zoom 的 %2 倍")
                              .arg(choice.Factor)
                              .arg(settings.Zoom->Factor);
        return choice;
    }
    if (!settings.Zoom) return {};
    if (settings.Zoom->Auto) return {LargestFittingZoom(room.WindowAtOne, LessFrame(room.Available)), {}};
    const double asked = settings.Zoom->Factor;
    if (FramedWindowFits(room.WindowAtOne, asked, room.Available)) return {asked, {}};
    const double fitting = LargestFittingZoom(room.WindowAtOne, LessFrame(room.Available));
    return {fitting, QStringLiteral("放大 %1 倍窗口放不进屏幕，改为 %2 倍").arg(asked).arg(fitting)};
}
