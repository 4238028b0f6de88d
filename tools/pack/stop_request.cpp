// SPDX-License-Identifier: GPL-3.0-or-later
#include "stop_request.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t StopAsked = 0;

// Only sets a flag, as throwing out of a signal handler is undefined.
void AskToStop(int) {
    StopAsked = 1;
}

}  // namespace

void CatchStopSignals() {
    // Zeroed flags omit SA_RESTART, so blocking calls can fail with EINTR.
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void StopIfAsked() {
    // The flag is never reset, so later calls throw again.
    if (StopAsked) throw Stopped();
}
