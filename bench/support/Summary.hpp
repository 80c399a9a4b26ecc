#pragma once
// The rows each benchmark program adds to the shared table: it keeps every run's aggregates
// while printing them as the console reporter does, then each program turns them into rows
// (our figure, its spread, the raw yardstick beside it, the target and whether it holds).
//
// Rows go to standard output and, when SMILE_BENCH_SUMMARY names a file, are appended to it, so
// scripts/bench.sh can print one table for all programs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace smile::bench {

/// A measure over the repetitions of one benchmark: median and range.
struct Figure {
    double median = 0, min = 0, max = 0;
};

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string key = keyOf(r);
            if (r.error_occurred) {
                errors_[key] = r.error_message;
                continue;
            }
            Entry& e = entries_[key];
            if (r.run_type == Run::RT_Iteration) {
                // A benchmark without repetitions has only this run: it is its own median.
                e.single.time = seconds(r.GetAdjustedRealTime(), r.time_unit);
                for (const auto& [name, c] : r.counters) e.single.counters[name] = c.value;
                ++e.iterationRuns;
                continue;
            }
            Values* v = r.aggregate_name == "median" ? &e.median
                        : r.aggregate_name == "min"  ? &e.min
                        : r.aggregate_name == "max"  ? &e.max
                                                     : nullptr;
            if (!v) continue;
            v->time = seconds(r.GetAdjustedRealTime(), r.time_unit);
            for (const auto& [name, c] : r.counters) v->counters[name] = c.value;
            e.aggregated = true;
            if (v != &e.median) e.hasRange = true;
        }
    }

    /// Real time per iteration in seconds.
    std::optional<Figure> time(const std::string& key) const {
        const Entry* e = find(key);
        if (!e) return std::nullopt;
        if (!e->aggregated) return Figure{e->single.time, e->single.time, e->single.time};
        return Figure{e->median.time, e->hasRange ? e->min.time : e->median.time,
                      e->hasRange ? e->max.time : e->median.time};
    }
    std::optional<Figure> counter(const std::string& key, const std::string& name) const {
        const Entry* e = find(key);
        if (!e) return std::nullopt;
        auto pick = [&name](const Values& v) -> std::optional<double> {
            auto it = v.counters.find(name);
            return it == v.counters.end() ? std::nullopt : std::optional<double>(it->second);
        };
        if (!e->aggregated) {
            auto s = pick(e->single);
            return s ? std::optional<Figure>(Figure{*s, *s, *s}) : std::nullopt;
        }
        auto m = pick(e->median), lo = pick(e->min), hi = pick(e->max);
        if (!m) return std::nullopt;
        // Without the range statistics the median stands for the spread too.
        return Figure{*m, lo.value_or(*m), hi.value_or(*m)};
    }
    std::optional<std::string> error(const std::string& key) const {
        auto it = errors_.find(key);
        return it == errors_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

private:
    struct Values {
        double time = 0;
        std::map<std::string, double> counters;
    };
    struct Entry {
        Values single, median, min, max;
        bool aggregated = false;
        bool hasRange = false;
        int iterationRuns = 0;
    };

    static std::string keyOf(const Run& r) {
        std::string key = r.run_name.function_name;
        for (const std::string* part : {&r.run_name.args, &r.run_name.threads})
            if (!part->empty()) key += "/" + *part;
        return key;
    }
    static double seconds(double value, benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond: return value * 1e-9;
            case benchmark::kMicrosecond: return value * 1e-6;
            case benchmark::kMillisecond: return value * 1e-3;
            case benchmark::kSecond: return value;
        }
        return value;
    }
    const Entry* find(const std::string& key) const {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }

    std::map<std::string, Entry> entries_;
    std::map<std::string, std::string> errors_;
};

/// Adds min and max to a benchmark's statistics, for the spread column.
inline benchmark::internal::Benchmark* withRange(benchmark::internal::Benchmark* b) {
    return b
        ->ComputeStatistics("min",
                            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max",
                            [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

struct Row {
    std::string figure, ours, spread, raw, ratio, target, verdict;
};

inline std::string fixed(double v, int decimals) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << v;
    return s.str();
}

/// "12.3 us" with a sensible number of decimals for the size.
inline std::string amount(double v, const std::string& unit) {
    const int decimals = v >= 100 ? 0 : v >= 10 ? 1 : v >= 1 ? 2 : 3;
    return fixed(v, decimals) + (unit.empty() ? "" : " " + unit);
}

inline std::string spreadOf(const Figure& f, double scale, const std::string& unit) {
    return amount(f.min * scale, "") + ".." + amount(f.max * scale, unit);
}

inline std::string verdict(bool met) { return met ? "met" : "MISSED"; }

/// Header of the table the rows belong to.
inline std::string tableHeader() {
    return "| figure | ours (median) | spread (min..max) | raw Box2D | ratio | target | |\n"
           "|---|---|---|---|---|---|---|\n";
}

/// Prints the rows as a table, and appends them to $SMILE_BENCH_SUMMARY.
inline void printRows(const std::string& program, const std::vector<Row>& rows) {
    std::ostringstream table;
    for (const Row& r : rows)
        table << "| " << r.figure << " | " << r.ours << " | " << r.spread << " | " << r.raw << " | " << r.ratio
              << " | " << r.target << " | " << r.verdict << " |\n";
    std::cout << "\n== " << program << " ==\n" << tableHeader() << table.str() << std::flush;
    if (const char* file = std::getenv("SMILE_BENCH_SUMMARY"); file && *file) {
        std::ofstream out(file, std::ios::app);
        out << table.str();
    }
}

/// Runs the program's benchmarks with the collector and prints its rows.
template <class MakeRows>
int runAndSummarise(int argc, char** argv, const std::string& program, MakeRows makeRows) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    printRows(program, makeRows(collector));
    return 0;
}

}  // namespace smile::bench
