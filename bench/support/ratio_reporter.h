// The console output of Google Benchmark, and at the end a table of the
// median time per operation of each side over the repetitions and their
// ratio. A pair is two benchmarks whose names end in "/<ours>" and
// "/<theirs>" with the same beginning.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavrel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string ours, std::string theirs)
        : ours_(std::move(ours)), theirs_(std::move(theirs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const double ns =
                run.GetAdjustedRealTime() * (run.time_unit == benchmark::kNanosecond    ? 1.0
                                             : run.time_unit == benchmark::kMicrosecond ? 1e3
                                             : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                                        : 1e9);
            nanos_[pairName(run.benchmark_name())].push_back(ns);
        }
    }

    // `unit` is "ns" or "ms": how the table shows the times. `theirs` names
    // another yardstick than the one the reporter was made with, `ours`
    // another side of ours. Beside each
    // median ratio, the ratios of the repetitions taken in pairs (the i-th
    // of ours over the i-th of theirs, run close together when interleaved):
    // their spread, the interquartile range over their median, and their
    // lowest and highest.
    void printRatios(const char* unit = "ns", std::string theirs = {},
                     std::string ours = {}) const {
        if (theirs.empty()) theirs = theirs_;
        if (ours.empty()) ours = ours_;
        const double scale = std::string(unit) == "ms" ? 1e-6 : 1.0;
        std::printf("\nmedians of the repetitions\n%-34s %12s %12s %8s %7s %15s\n", "operation",
                    (ours + " " + unit).c_str(), (theirs + " " + unit).c_str(), "ratio", "spread",
                    "paired range");
        const std::string tail = "/" + ours;
        for (const auto& [name, runs] : nanos_) {
            if (name.size() < tail.size() ||
                name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
                continue;
            }
            const std::string base = name.substr(0, name.size() - tail.size());
            const auto other = nanos_.find(base + "/" + theirs);
            if (other == nanos_.end()) continue;
            const double ourTime = median(runs);
            const double theirTime = median(other->second);
            std::vector<double> ratios;
            for (std::size_t i = 0; i < std::min(runs.size(), other->second.size()); ++i)
                ratios.push_back(runs[i] / other->second[i]);
            std::sort(ratios.begin(), ratios.end());
            std::printf("%-34s %12.3f %12.3f %7.2fx %6.1f%% %6.2f-%6.2fx\n", base.c_str(),
                        ourTime * scale, theirTime * scale, ourTime / theirTime,
                        100 * spread(ratios), ratios.empty() ? 0 : ratios.front(),
                        ratios.empty() ? 0 : ratios.back());
        }
    }

    // A benchmark's name without what Google Benchmark adds for its
    // settings ("/iterations:1", "/manual_time", "/real_time"), so that the
    // side's name ends it.
    static std::string pairName(std::string name) {
        for (bool again = true; again;) {
            again = false;
            for (const std::string tail : {"/manual_time", "/real_time"}) {
                if (name.size() > tail.size() &&
                    name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
                    name.resize(name.size() - tail.size());
                    again = true;
                }
            }
            const std::size_t at = name.rfind("/iterations:");
            if (at != std::string::npos && name.find('/', at + 1) == std::string::npos) {
                name.resize(at);
                again = true;
            }
        }
        return name;
    }

    // The interquartile range of `values` over their median (quartiles by
    // linear interpolation); 0 for fewer than two values.
    static double spread(std::vector<double> values) {
        if (values.size() < 2) return 0;
        std::sort(values.begin(), values.end());
        const auto quantile = [&](double q) {
            const double at = q * static_cast<double>(values.size() - 1);
            const auto below = static_cast<std::size_t>(at);
            const std::size_t above = std::min(below + 1, values.size() - 1);
            return values[below] +
                   (at - static_cast<double>(below)) * (values[above] - values[below]);
        };
        const double m = median(values);
        return m > 0 ? (quantile(0.75) - quantile(0.25)) / m : 0;
    }

    // The median nanoseconds per operation of the benchmark `name` over its
    // repetitions; 0 when it did not run.
    double medianNanos(const std::string& name) const {
        const auto found = nanos_.find(name);
        return found == nanos_.end() ? 0 : median(found->second);
    }

    static double median(std::vector<double> values) {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

private:
    std::string ours_;
    std::string theirs_;
    std::map<std::string, std::vector<double>> nanos_;
};

// Runs the registered benchmarks, each 5 times interleaved at random unless
// the command line sets the repetitions, and prints the closing table.
// `prepare` runs after the arguments are read, before the first figure.
// `alsoBeside` names a second yardstick with a table of its own; `after`
// runs once the tables are printed, for lines of a benchmark's own.
inline int runWithRatios(int argc, char** argv, const std::string& ours, const std::string& theirs,
                         const char* unit = "ns", const std::function<void()>& prepare = {},
                         const std::string& alsoBeside = {},
                         const std::function<void(const RatioReporter&)>& after = {}) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    const bool given = std::any_of(args.begin(), args.end(), [](const char* a) {
        return std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    });
    if (!given) {
        args.push_back(repetitions.data());
        args.push_back(interleaving.data());
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (prepare) prepare();
    RatioReporter reporter(ours, theirs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(unit);
    if (!alsoBeside.empty()) reporter.printRatios(unit, alsoBeside);
    if (after) after(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace tavrel::bench
