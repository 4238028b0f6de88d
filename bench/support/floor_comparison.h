// SPDX-License-Identifier: GPL-3.0-or-later
// A figure and its floor, timed in the same run: each iteration times the
// subject once and its floor once, one right after the other, so both see
// the same machine load. The reported time is the subject's; the counters
// give the medians of both and the ratio of the medians.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FloorComparison {
public:
    // The benchmark must be registered with UseManualTime().
    explicit FloorComparison(benchmark::State& state) : State_(state) {}
    ~FloorComparison() { Report(); }

    // Times one run of the subject and gives it to the benchmark as this
    // iteration's time.
    template <class Action>
    void Subject(Action&& action) {
        const double seconds = Time(std::forward<Action>(action));
        Subject_.push_back(seconds);
        State_.SetIterationTime(seconds);
    }
    // Times one run of the floor ("floor_ms", "ratio"), or of a second
    // floor by its name ("<name>_ms", "ratio_<name>").
    template <class Action>
    void Floor(Action&& action) {
        Floor(std::string(), std::forward<Action>(action));
    }
    template <class Action>
    void Floor(const std::string& name, Action&& action) {
        Floors_[name].push_back(Time(std::forward<Action>(action)));
    }
    // Times measured elsewhere (another process, another clock), in seconds.
    void SubjectTime(double seconds) {
        Subject_.push_back(seconds);
        State_.SetIterationTime(seconds);
    }
    void FloorTime(double seconds) { Floors_[std::string()].push_back(seconds); }
    // A figure of the subject that is not a time (pixels, bytes), reported
    // as given.
    void Counter(const std::string& name, double value) { State_.counters[name] = value; }

    static double Median(std::vector<double> values);

private:
    template <class Action>
    static double Time(Action&& action) {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void Report();

    benchmark::State& State_;
    std::vector<double> Subject_;
    std::map<std::string, std::vector<double>> Floors_;
};
