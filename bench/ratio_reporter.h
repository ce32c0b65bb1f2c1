#pragma once

// Ratios a benchmark program can be trusted with: every benchmark warms up,
// then repeats (5 times unless --benchmark_repetitions says otherwise), the
// repetitions of all benchmarks interleaved in random order, and ratios divide
// medians of the repetitions of one run, so a floor and what it bounds see
// the same machine even while its load drifts. A single timed pass or the
// best of a few says more about the machine's load than about the code.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ovra::bench {

// Keeps every repetition's time per iteration, by benchmark name.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds_[BaseName(run.benchmark_name())].push_back(run.real_accumulated_time /
                                                                   static_cast<double>(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median seconds per iteration, nothing when the benchmark did not run.
    std::optional<double> Median(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second.empty())
            return std::nullopt;
        std::vector<double> times = found->second;
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        if (times.size() % 2 == 1)
            return *middle;
        return (*middle + *std::max_element(times.begin(), middle)) / 2;
    }

    std::size_t Repetitions(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : found->second.size();
    }

    const std::map<std::string, std::vector<double>>& All() const { return seconds_; }

private:
    static std::string BaseName(std::string name)
    {
        const std::size_t repeats = name.find("/repeats:");
        if (repeats != std::string::npos)
            name.erase(repeats);
        return name;
    }

    std::map<std::string, std::vector<double>> seconds_;
};

// benchmark::Initialize with five repetitions, interleaved, and half a second
// of warm-up before each measurement; later command-line flags win.
inline void InitializeWithRepetitions(int& argc, char** argv, std::vector<char*>& storage)
{
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    static char warm_up[] = "--benchmark_min_warmup_time=0.5";
    storage.assign(argv, argv + argc);
    storage.insert(storage.begin() + 1, {repetitions, interleaved, warm_up});
    argc = static_cast<int>(storage.size());
    storage.push_back(nullptr);
    benchmark::Initialize(&argc, storage.data());
}

}  // namespace ovra::bench
