// SPDX-License-Identifier: GPL-3.0-or-later
// Tells when the X window a widget is shown in has been destroyed by another
// program (a window manager's "destroy", xkill's kin). Qt sends no close
// event then: the window is gone from the screen, the widget still thinks it
// is shown, and without this the program would run on with no window at all.
// On other window systems it never fires.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

class QWidget;

class WindowGoneWatch : public QAbstractNativeEventFilter {
public:
    // Installs itself on the application; `gone` runs once, on the UI thread.
    WindowGoneWatch(const QWidget& window, std::function<void()> gone);
    ~WindowGoneWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& Window_;
    std::function<void()> Gone_;
};
