#pragma once
// Per-frame times kept through a benchmark, for the median and the 99th percentile of the
// frames themselves (the benchmark's own statistics are over repetitions, not frames).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace smile::bench {

class FrameTimes {
public:
    void add(double seconds) { samples_.push_back(seconds); }

    /// The q-quantile (0..1) by nearest rank.
    double quantile(double q) {
        if (samples_.empty()) return 0;
        std::sort(samples_.begin(), samples_.end());
        const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples_.size())));
        return samples_[std::clamp<std::size_t>(rank, 1, samples_.size()) - 1];
    }

    /// Sets the counters p50_ms and p99_ms, and min_ms and max_ms.
    void report(benchmark::State& state) {
        constexpr double kMilli = 1e3;
        constexpr double kMedian = 0.5, kP99 = 0.99;
        state.counters["p50_ms"] = quantile(kMedian) * kMilli;
        state.counters["p99_ms"] = quantile(kP99) * kMilli;
        state.counters["min_ms"] = quantile(0) * kMilli;
        state.counters["max_ms"] = quantile(1) * kMilli;
    }

private:
    std::vector<double> samples_;
};

}  // namespace smile::bench
