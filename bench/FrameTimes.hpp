#pragma once

// Single-iteration timings of a benchmark loop, reported as median and 99th percentile
// counters beside Google Benchmark's mean.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

class FrameTimes {
public:
    FrameTimes() { us_.reserve(1 << 16); }

    /// Times one call of `f`.
    template <class F> void time(F&& f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        us_.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }

    void report(benchmark::State& state) {
        if (us_.empty()) return;
        std::sort(us_.begin(), us_.end());
        state.counters["median_us"] = us_[us_.size() / 2];
        state.counters["p99_us"] = us_[std::min(us_.size() - 1, us_.size() * 99 / 100)];
    }

private:
    std::vector<double> us_;
};

} // namespace bench
