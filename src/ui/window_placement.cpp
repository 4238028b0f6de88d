// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEvent>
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

namespace {

// Filters the window's events until a move arrives with the frame's size known, centres once and
// deletes itself. As the window's child it also goes when the window is destroyed first.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget* window) : QObject(window), Window_(window) {
        Clock_.start();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        constexpr int GiveUpMilliseconds = 5000;  // no window manager frames this window
        if (Done_) return false;
        // No timer runs: the limit is noticed at the window's next event of whatever type, and the
        // window then stays where it is.
        if (Clock_.elapsed() > GiveUpMilliseconds) {
            Done_ = true;
            deleteLater();
        } else if (event->type() == QEvent::Move && Window_->frameGeometry().size() != Window_->size()) {
            // Set before the move, because moving the window can send another Move event through
            // this filter, and deleteLater leaves the object alive until the event loop runs
            // again.
            Done_ = true;
            MoveToDesktopCentre(Window_);
            deleteLater();
        }
        // The event is only watched; the window still receives it.
        return false;
    }

private:
    QWidget* Window_;
    QElapsedTimer Clock_;
    bool Done_ = false;
};

}  // namespace

void CentreAgainOnceFramed(QWidget* window) {
    // A frame that is already known needs no waiting, so the window is centred at once.
    if (window->frameGeometry().size() != window->size())
        MoveToDesktopCentre(window);
    else
        new FrameCentring(window);
}
