#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint CentredPosition(const QRect& desktop, const QSize& outerSize) {
    const int left = std::max(0, (desktop.width() - outerSize.width()) / 2);
    const int top = std::max(0, (desktop.height() - outerSize.height()) / 2);
    return QPoint(left, top);
}

void MoveToDesktopCentre(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Before the first showing the frame is not known yet; it is added once
    // the window system has told us its size.
    const QRect frame = window->frameGeometry();
    const QSize outer = frame.isValid() && frame.size() != window->size() ? frame.size() : window->size();
    window->move(CentredPosition(screen->virtualGeometry(), outer));
}
