#pragma once
// Goals of a benchmark program. A benchmark states each figure against its goal; after the
// run the program prints one line per goal and exits with kGoalMissed when one is missed
// (any other failure exits otherwise: 1 for bad arguments, a signal for a crash). Ratios
// are taken against a baseline measured in the same run, interleaved with the work, so a
// busy machine slows both sides alike.
//
// SF_BENCH_SHORT=1 in the environment asks for a short run (fewer repetitions, smaller
// worlds where a benchmark says so): it shows that every benchmark runs, not its figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace sf::bench {

inline constexpr int kGoalMissed = 3;

struct Goal {
    std::string name;
    double value = 0, limit = 0;
    const char* unit = "";
    bool met() const { return value <= limit; }
};

inline std::vector<Goal>& goals() {
    static std::vector<Goal> all;
    return all;
}

inline bool shortRun() {
    const char* s = std::getenv("SF_BENCH_SHORT");
    return s && *s && *s != '0';
}

// The figure `value` must be at most `limit`. The benchmark library may run a benchmark
// more than once while it sizes the run; the last figure of a goal counts.
inline void atMost(const std::string& name, double value, double limit, const char* unit) {
    for (Goal& g : goals())
        if (g.name == name) {
            g.value = value;
            g.limit = limit;
            return;
        }
    goals().push_back({name, value, limit, unit});
}

// Seconds on a steady clock: for work that waits on the disk, where waiting is the cost.
inline double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds of this thread's processor time: for work that only computes, so the time the
// machine gives to other programs is not counted.
inline double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Durations of one side of a pair, one per iteration. The median shrugs off the moments
// a shared machine spends elsewhere, which land on one side of a pair only.
class Samples {
public:
    explicit Samples(std::size_t capacity) { values_.reserve(capacity); }
    void add(double seconds) { values_.push_back(seconds); }
    double median() {
        if (values_.empty()) return 0;
        auto mid = values_.begin() + static_cast<std::ptrdiff_t>(values_.size() / 2);
        std::nth_element(values_.begin(), mid, values_.end());
        return *mid;
    }

private:
    std::vector<double> values_;
};

// Prints one line per goal; kGoalMissed when one is missed, else 0.
inline int reportGoals() {
    bool allMet = true;
    for (const Goal& g : goals()) {
        std::printf("goal %-48s %12.4g %-3s (at most %.4g) %s\n", g.name.c_str(), g.value, g.unit, g.limit,
                    g.met() ? "met" : "MISSED");
        allMet = allMet && g.met();
    }
    std::fflush(stdout);
    return allMet ? 0 : kGoalMissed;
}

// Runs the benchmarks named on the command line, then prints the goals.
inline int runWithGoals(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return reportGoals();
}

} // namespace sf::bench

#define SF_BENCHMARK_MAIN_WITH_GOALS() \
    int main(int argc, char** argv) { return sf::bench::runWithGoals(argc, argv); }
