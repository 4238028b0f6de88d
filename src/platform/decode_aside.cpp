// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/decode_aside.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <future>

namespace {

// A wait this long shows the busy pointer; a shorter one would only flicker.
constexpr int BusyPointerAfterMs = 150;

// Quits the loop when the decode has ended, however it ended.
class QuitWhenDone {
public:
    explicit QuitWhenDone(QEventLoop& loop) : Loop_(loop) {}
    ~QuitWhenDone() { QMetaObject::invokeMethod(&Loop_, &QEventLoop::quit, Qt::QueuedConnection); }
    QuitWhenDone(const QuitWhenDone&) = delete;
    QuitWhenDone& operator=(const QuitWhenDone&) = delete;

private:
    QEventLoop& Loop_;
};

}  // namespace

QImage DecodeAside(std::function<QImage()> decode) {
    QEventLoop loop;
    // The loop is told to quit before the result is ready, so once get()
    // returns the thread touches nothing of ours any more.
    std::future<QImage> decoded = std::async(std::launch::async, [&loop, decode = std::move(decode)] {
        const QuitWhenDone quit(loop);
        return decode();
    });
    if (decoded.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        bool busyShown = false;
        QTimer busy;
        busy.setSingleShot(true);
        QObject::connect(&busy, &QTimer::timeout, [&busyShown] {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            busyShown = true;
        });
        busy.start(BusyPointerAfterMs);
        // The loop may also end early (the program is quitting); the wait
        // below then finishes the decode.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (busyShown) QApplication::restoreOverrideCursor();
    }
    return decoded.get();
}
