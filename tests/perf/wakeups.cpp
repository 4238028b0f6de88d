// SPDX-License-Identifier: GPL-3.0-or-later
#include "perf/wakeups.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <unistd.h>
#include <sys/syscall.h>

#include <chrono>
#include <thread>

// Samples the kernel's per-thread switch counters under /proc before and after an interval and
// returns the differences, while the calling thread runs an event loop that a helper thread ends.
pid_t CurrentThreadId() { return pid_t(syscall(SYS_gettid)); }

long VoluntarySwitchesOf(pid_t thread) {
    QFile status(QString("/proc/self/task/%1/status").arg(thread));
    if (!status.open(QIODevice::ReadOnly)) return 0;  // the thread has ended
    // Matching from the line's start passes over nonvoluntary_ctxt_switches. The prefix is 24
    // characters long, so "voluntary_ctxt_switches:\t57" leaves "\t57", trimmed to 57.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLong();
    return 0;
}

long VoluntarySwitchesOfProcess(pid_t except) {
    long sum = 0;
    for (const QString& entry : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const pid_t thread = pid_t(entry.toInt());
        if (thread != except) sum += VoluntarySwitchesOf(thread);
    }
    return sum;
}

IdleWakeups CountWakeupsWhileIdle(int milliseconds) {
    const pid_t uiThread = CurrentThreadId();
    QEventLoop loop;
    IdleWakeups counted;
    std::thread counter([&] {
        // Passed as the exception below, so the helper's own sleep is not counted.
        const pid_t self = CurrentThreadId();
        // The loop is entered and has handled whatever was already queued.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long uiBefore = VoluntarySwitchesOf(uiThread);
        const long processBefore = VoluntarySwitchesOfProcess(self);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        counted.UiThread = VoluntarySwitchesOf(uiThread) - uiBefore;
        counted.Process = VoluntarySwitchesOfProcess(self) - processBefore;
        // Queued, so quit() runs in the loop's own thread, and posted after the last readings, so
        // the wakeup it causes is not counted.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    // The helper writes to locals of this function, so it must finish before they are read or
    // destroyed.
    counter.join();
    return counted;
}
