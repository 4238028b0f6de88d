// SPDX-License-Identifier: GPL-3.0-or-later
// The blocking pause, the clock the random source is seeded from and the
// help file opener. Each is a replaceable function so tests can record what
// was asked instead of waiting, reading the clock or starting a viewer.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

struct HostServices {
    // Blocks the calling thread for the given milliseconds; no events are
    // processed meanwhile.
    std::function<void(int milliseconds)> Pause;
    // The time of day in UTC, in milliseconds since midnight.
    std::function<std::uint32_t()> ClockSeed;
    // Asks the desktop to open a file (absolute path), not waiting for the
    // viewer. False when the desktop has no program for that kind of file or
    // its opener cannot be started. The opener decides by the file's contents
    // and may still fail after this returned true (a ".chm" that is really a
    // script has no program); openFailed is then called on the UI thread,
    // but never once the application is closing down (the opener is then
    // let go, its end ignored).
    std::function<bool(const QString& absolutePath, std::function<void()> openFailed)> OpenDocument;
};

// The services in use; tests assign their own functions to the members.
HostServices& Host();
// Restores the real services.
void ResetHostServices();

// ((hour * 60 + minute) * 60 + second) * 1000 + millisecond, in UTC.
std::uint32_t UtcMillisecondsSinceMidnight();
