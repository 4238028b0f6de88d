// SPDX-License-Identifier: GPL-3.0-or-later
#include "perf/memory_use.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace {

// Reads the kernel's figures for this process, opening the status file afresh on each call; a
// field that is not found counts as 0.
long long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon keeps a longer field name from matching; stoll skips the blanks and stops before
    // the unit.
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    return 0;
}

}  // namespace

long long ResidentBytes() { return StatusKilobytes("VmRSS") * 1024; }

long long PeakResidentBytes() { return StatusKilobytes("VmHWM") * 1024; }

void ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}
