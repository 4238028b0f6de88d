// SPDX-License-Identifier: GPL-3.0-or-later
// A receiver that counts the music device's end notifications and remembers
// whether each one arrived on the UI thread.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include "media/mci_device.h"

class NotifyCounter : public QObject {
public:
    int Count = 0;
    bool AllOnUiThread = true;

protected:
    void customEvent(QEvent* event) override {
        if (event->type() != MciNotifyEvent::EventType()) return;
        ++Count;
        AllOnUiThread = AllOnUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
};
