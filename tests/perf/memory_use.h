// SPDX-License-Identifier: GPL-3.0-or-later
// The memory this process holds, from /proc/self/status.
#pragma once

// Resident now (VmRSS), in bytes.
long long ResidentBytes();
// The highest resident size since the last reset (VmHWM), in bytes.
long long PeakResidentBytes();
// Starts the peak over from the resident size now (Linux: clear_refs 5),
// after handing freed heap memory back, so that memory the heap kept from
// earlier work cannot hide what the next step takes.
void ResetPeakMemory();
