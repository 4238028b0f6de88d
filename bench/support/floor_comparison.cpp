// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/floor_comparison.h"

#include <algorithm>

// Reduces times collected in seconds to medians, then publishes them as millisecond counters and
// subject-to-floor ratios.
double FloorComparison::Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    // The smaller half lies unsorted before middle, so its maximum is the other central value: 4,
    // 1, 3, 2 gives (3 + 2) / 2 = 2.5.
    return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
}

void FloorComparison::Report() {
    const double subject = Median(Subject_);
    State_.counters["ms"] = subject * 1000.0;
    for (const auto& [name, times] : Floors_) {
        const double floor = Median(times);
        State_.counters[name.empty() ? "floor_ms" : name + "_ms"] = floor * 1000.0;
        // A floor without times has median 0, so its ratio is reported as 0, not divided.
        State_.counters[name.empty() ? "ratio" : "ratio_" + name] = floor > 0.0 ? subject / floor : 0.0;
    }
}
