// SPDX-License-Identifier: GPL-3.0-or-later
// Wakeups of this process's threads, counted the way the kernel sees them: a
// thread that blocks of its own accord (a sleep, a wait for an event or a
// lock) makes one voluntary context switch, and every such switch is later
// undone by one wakeup.
#pragma once

#include <sys/types.h>

// The calling thread's id as /proc/self/task knows it.
pid_t CurrentThreadId();

// The voluntary context switches of one thread of this process so far.
long VoluntarySwitchesOf(pid_t thread);

// The same summed over every thread of this process but one.
long VoluntarySwitchesOfProcess(pid_t except);

struct IdleWakeups {
    long UiThread = 0;  // the calling thread, idle in its event loop
    long Process = 0;   // every thread but the one counting
};

// Lets the calling (UI) thread sit in its event loop for the given time and
// counts the wakeups meanwhile. A helper thread does the counting and ends
// the loop afterwards, so neither the count nor the end of the wait wakes
// the UI thread inside the counted time.
IdleWakeups CountWakeupsWhileIdle(int milliseconds);
