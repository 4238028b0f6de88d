#include "platform/window_zoom.h"

#include <QApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtMath>
#include <private/qhighdpiscaling_p.h>

namespace {

// The factors this program gave the screens, by screen name: Qt multiplies
// its start factor (QT_SCALE_FACTOR) and the screen's own by this one.
QHash<QString, qreal>& FactorsGiven() {
    static QHash<QString, qreal> given;
    return given;
}

void LetSurfaceGo(QWidget& window) {
    if (QWindow* surface = window.windowHandle(); surface && surface->handle()) surface->destroy();
}

}  // namespace

bool RezoomWindow(QWidget& window, double devicePixelsPerPixel) {
    QScreen* screen = window.screen();
    const qreal now = window.devicePixelRatioF();
    if (!screen || devicePixelsPerPixel <= 0 || qFuzzyCompare(now, devicePixelsPerPixel)) return false;
    qreal& given = FactorsGiven()[screen->name()];
    if (given == 0) given = 1.0;
    given *= devicePixelsPerPixel / now;
    QHighDpiScaling::setScreenFactor(screen, given);
    window.hide();
    LetSurfaceGo(window);
    // A hidden menu keeps its surface, sized at the old zoom, between
    // showings: it would show clipped or with a gap.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && !other->isVisible()) LetSurfaceGo(*other);
    return true;
}
