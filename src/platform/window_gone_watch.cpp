// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_gone_watch.h"

#include <QCoreApplication>
#include <QWidget>
#include <utility>
#include <xcb/xcb.h>

WindowGoneWatch::WindowGoneWatch(const QWidget& window, std::function<void()> gone)
    : Window_(window), Gone_(std::move(gone)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowGoneWatch::~WindowGoneWatch() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

bool WindowGoneWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !Gone_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    // Qt lets a window's surface go and makes a new one when the zoom
    // changes: the old one's end has come by the time its notice arrives,
    // and the widget then has the new one (or none), never the old.
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    if (Window_.internalWinId() == 0 || destroyed->window != Window_.internalWinId()) return false;
    // Once: what it runs may show a box, whose own loop sees more events.
    const std::function<void()> gone = std::exchange(Gone_, nullptr);
    QMetaObject::invokeMethod(QCoreApplication::instance(), gone, Qt::QueuedConnection);
    return false;
}
