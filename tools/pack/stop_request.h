// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C and a polite kill (SIGINT, SIGTERM) ask make to stop; it stops at
// the next photo or file, removes what it had built and leaves the old pack
// as it was.
#pragma once

#include <stdexcept>

struct Stopped : std::runtime_error {
    Stopped() : std::runtime_error("stopped") {}
};

// Catches SIGINT and SIGTERM from now on.
void CatchStopSignals();
// Raises Stopped once a stop was asked for.
void StopIfAsked();
