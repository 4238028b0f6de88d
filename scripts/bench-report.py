#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the benchmark suite's figures from Google Benchmark's JSON output:
for every benchmark the median (over the repetitions) of the subject, of its
floor and of their ratio, with the target where the program has one."""
import json
import sys

# (benchmark name prefix, counter, target as "at most", what it says)
TARGETS = [
    ("StartUpUntilMapped", "ratio", 1.5, "exec -> main window mapped (pause left out) / bare window"),
    ("StartUpUntilMapped/1", "resident_ratio", 1.4, "resident memory after start / bare window"),
    ("StartUpUntilMapped/0", "resident_ratio", 1.3, "resident memory 1.5 s after start, --no-music / bare window"),
    ("TwentyDeals", "resident_ratio", 1.5, "resident memory after 20 deals, music on / bare window"),
    ("IdleWakeups", "wakeups_per_s", 1.0, "wakeups a second, whole process, idle, music off"),
    ("Drag/", "painted_per_dirty", 1.2, "pixels painted per changed pixel"),
    ("Deal/", "painted_per_dirty", 1.2, "pixels painted per changed pixel"),
    ("Topic", "painted_per_dirty", 1.2, "pixels painted per changed pixel"),
    ("StartGameOverCatalogue/largest", "peak_per_file_byte", 2.0, "peak memory growth per byte of the file"),
    ("LoadMusic", "ratio", 0.1, "UI thread's share of preparing the piece"),
    ("LoopRestart", "ms", 1.0, "UI thread's time for a loop restart, ms"),
    ("PlayingMusic", "cpu_percent_of_a_core", 1.6, "CPU while the music plays, % of a core"),
    ("PlayingMusic", "ratio", 0.75, "CPU while the music plays / FluidSynth in SDL's callback"),
    ("PlayingMusic", "restart_growth_kb", 64, "resident memory a loop restart adds, KiB"),
    ("ZoomSwitch", "slowest_ms", 100, "F11 to the new frame, the slowest switch, ms"),
]

# The counters shown for every benchmark, in this order, when present.
SHOWN = ["ms", "floor_ms", "ratio", "raw_ms", "ratio_raw", "painted_per_dirty", "peak_per_file_byte",
         "floor_peak_per_file_byte", "resident_mb", "floor_resident_mb", "resident_ratio", "wakeups_per_s",
         "floor_wakeups_per_s", "slowest_until_sounding_ms", "cpu_percent_of_a_core", "restart_growth_kb", "splash_built_ms", "splash_shown_ms",
         "window_built_ms", "start_up_shown_ms", "slowest_ms", "largest_zoom"]


def medians(paths):
    rows = []
    for path in paths:
        with open(path) as file:
            for bench in json.load(file)["benchmarks"]:
                if bench.get("aggregate_name") == "median":
                    rows.append(bench)
    return sorted(rows, key=short_name)


def short_name(bench):
    return bench["run_name"].replace("/manual_time", "").split("/iterations:")[0]


def main(paths):
    rows = medians(paths)
    failures = 0
    print(f"{'benchmark':40} figures (medians of {rows[0]['repetitions'] if rows else 0} repetitions)")
    for bench in rows:
        name = short_name(bench)
        figures = "  ".join(f"{key}={bench[key]:.4g}" for key in SHOWN if key in bench)
        print(f"{name:40} {figures}")
    print()
    print(f"{'target':75} {'value':>9} {'at most':>8}")
    for prefix, counter, limit, what in TARGETS:
        for bench in rows:
            name = short_name(bench)
            if not name.startswith(prefix) or counter not in bench:
                continue
            value = bench[counter]
            met = value <= limit
            failures += 0 if met else 1
            label = f"{name}: {what}"
            print(f"{label:75} {value:9.3f} {limit:8.2f}  {'met' if met else 'NOT MET'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
