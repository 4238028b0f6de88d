// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/decode_aside.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// A wait this long shows the busy pointer; a shorter one would only flicker.
constexpr int BusyPointerAfterMs = 150;

// Paints and runs the timers, input held back, until the loop is told to
// quit; the busy pointer shows if that takes a while.
void WaitPainting(QEventLoop& loop) {
    bool busyShown = false;
    QTimer busy;
    busy.setSingleShot(true);
    QObject::connect(&busy, &QTimer::timeout, [&busyShown] {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        busyShown = true;
    });
    busy.start(BusyPointerAfterMs);
    // The loop may also end early (the program is quitting); the caller's
    // wait for its threads then finishes the decodes.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (busyShown) QApplication::restoreOverrideCursor();
}

// The decodes and their outcomes, shared by the threads that work through
// them: each takes the next decode not yet taken until none is left.
class DecodeQueue {
public:
    explicit DecodeQueue(std::vector<std::function<QImage()>> decodes)
        : Decodes_(std::move(decodes)), Outcomes_(Decodes_.size()) {}

    std::vector<std::future<QImage>> Futures() {
        std::vector<std::future<QImage>> futures;
        for (std::promise<QImage>& outcome : Outcomes_) futures.push_back(outcome.get_future());
        return futures;
    }

    void WorkThrough() {
        for (std::size_t index = Next_++; index < Decodes_.size(); index = Next_++) {
            try {
                Outcomes_[index].set_value(Decodes_[index]());
            } catch (...) {
                Outcomes_[index].set_exception(std::current_exception());
            }
        }
    }

private:
    std::vector<std::function<QImage()>> Decodes_;
    std::vector<std::promise<QImage>> Outcomes_;
    std::atomic<std::size_t> Next_ = 0;
};

// Runs the decodes on at most MaxDecodesAside threads. The UI thread first
// waits up to `blockFor` without running any event, then paints meanwhile.
std::vector<std::future<QImage>> RunSideBySide(std::vector<std::function<QImage()>> decodes,
                                               std::chrono::milliseconds blockFor);

}  // namespace

QImage DecodeAside(std::function<QImage()> decode) {
    std::vector<std::function<QImage()>> decodes;
    decodes.push_back(std::move(decode));
    return RunSideBySide(std::move(decodes), std::chrono::milliseconds(0)).front().get();
}

// A deal's cards are decoded within the handler that deals them; over a
// few small cards no timer or queued call of the window may run inside it
// (a close asked for meanwhile would come before the deal had ended). Only
// a wait long enough to be seen as a freeze paints.
std::vector<std::future<QImage>> DecodeSideBySide(std::vector<std::function<QImage()>> decodes) {
    return RunSideBySide(std::move(decodes), std::chrono::milliseconds(BlockBeforePaintingMs));
}

namespace {

std::vector<std::future<QImage>> RunSideBySide(std::vector<std::function<QImage()>> decodes,
                                               std::chrono::milliseconds blockFor) {
    // Declared before the threads, so a thread still running when this ends
    // early (a thread that could not be started) finds them alive.
    QEventLoop loop;
    DecodeQueue queue(std::move(decodes));
    std::vector<std::future<QImage>> outcomes = queue.Futures();
    const std::size_t threadCount = std::min(outcomes.size(), MaxDecodesAside);
    std::atomic<std::size_t> working = threadCount;
    std::vector<std::future<void>> threads;
    for (std::size_t t = 0; t < threadCount; ++t) {
        // The last thread to finish tells the loop to quit before it ends, so
        // once every thread has been joined none touches anything of ours.
        threads.push_back(std::async(std::launch::async, [&queue, &working, &loop] {
            queue.WorkThrough();
            if (--working == 0) QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        }));
    }
    const auto blockUntil = std::chrono::steady_clock::now() + blockFor;
    for (std::future<void>& thread : threads) thread.wait_until(blockUntil);
    if (working != 0) WaitPainting(loop);
    for (std::future<void>& thread : threads) thread.get();
    return outcomes;
}

}  // namespace
