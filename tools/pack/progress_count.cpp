// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_count.h"

#include <unistd.h>

// Counts finished steps and, on a terminal, rewrites one line with the count and the total, which
// the destructor ends if a step was shown.
ProgressCount::ProgressCount(std::ostream& terminal, bool isTerminal, QString what, int total)
    : Terminal_(terminal), Shown_(isTerminal), What_(std::move(what)), Total_(total) {}

ProgressCount::~ProgressCount() {
    if (Shown_ && Done_ > 0) Terminal_ << '\n' << std::flush;
}

void ProgressCount::Step() {
    ++Done_;
    if (Shown_) Terminal_ << '\r' << What_.toStdString() << ' ' << Done_ << '/' << Total_ << std::flush;
}

bool ErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}
