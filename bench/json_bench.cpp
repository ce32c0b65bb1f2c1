// Our JSON reader and writer side by side with nlohmann::json and RapidJSON,
// on (a) one large history reply and (b) many small replies. Prints our
// throughput and the ratio to each peer after the run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "foundation/json_reader.h"
#include "foundation/json_writer.h"

namespace {

// Deterministic pseudo-random numbers, so every run reads the same texts.
class Lcg {
public:
    std::uint32_t Next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

const char* const kCycles[] = {"ON", "OFF", "LOADING"};
const char* const kStates[] = {"production", "setup", "alarm", "feed_hold", "standard", "unmatched"};
const char* const kComments[] = {"", "tool change", "waiting for material", "Spindel \\u00fcberlast",
                                 "operator break", "first article inspection \\u2713"};

void AppendEntry(std::string& out, Lcg& rng, std::uint64_t time)
{
    out += "{\"time\":" + std::to_string(time) + ",";
    switch (rng.Below(10)) {
    case 0:
        out += "\"part\":{\"type\":\"ideal\",\"part_number\":\"PN-" + std::to_string(10000 + rng.Below(90000)) +
               "-REV" + std::to_string(rng.Below(9)) + "\",\"multiplier\":" + std::to_string(1 + rng.Below(4)) +
               ",\"ignore_above\":" + std::to_string(600 + rng.Below(600)) +
               ",\"ignore_below\":" + std::to_string(rng.Below(30)) + ",\"primary\":" +
               std::to_string(90 + rng.Below(300)) + ",\"secondary\":" + std::to_string(5 + rng.Below(20)) +
               ",\"loading\":" + std::to_string(rng.Below(120)) + ",\"source\":\"sql\",\"minutes\":false," +
               "\"long_cycles_ok\":true}}";
        return;
    case 1:
        out += "\"override\":{\"feed\":" + std::to_string(rng.Below(251)) + ",\"spindle\":" +
               std::to_string(50 + rng.Below(100)) + ",\"rapid\":" + std::to_string(rng.Below(101)) + "}}";
        return;
    case 2:
        out += "\"operator\":\"Operator " + std::to_string(rng.Below(40)) + "\"}";
        return;
    default:
        break;
    }
    char load[32];
    std::snprintf(load, sizeof load, "%.2f", rng.Below(100000) / 100.0);
    out += std::string("\"status\":{\"cycle\":\"") + kCycles[rng.Below(3)] + "\",\"dprint\":" +
           (rng.Below(2) ? "true" : "false") + ",\"locked\":false,\"spindle\":" + (rng.Below(2) ? "true" : "false") +
           ",\"event\":{\"id\":" + std::to_string(rng.Below(64)) + ",\"type\":\"" + kStates[rng.Below(6)] +
           "\",\"name\":\"State " + std::to_string(rng.Below(64)) + "\"},\"comment\":\"" + kComments[rng.Below(6)] +
           "\",\"cycle_count\":" + std::to_string(rng.Below(5000)) + ",\"spindle_load\":" + load +
           ",\"feed_rate\":" + std::to_string(rng.Below(20000) / 7.0) + "}}";
}

// A history reply of about 10 MB: {"machine":..., "entries":[...]}.
const std::string& HistoryDocument()
{
    static const std::string text = [] {
        std::string out = "{\"machine\":\"MCH 12\",\"server\":0,\"shift_start\":1734393600,\"entries\":[";
        Lcg rng;
        std::uint64_t time = 1734393600;
        bool first = true;
        while (out.size() < 10u * 1024 * 1024) {
            if (!first)
                out += ',';
            first = false;
            time += 1 + rng.Below(90);
            AppendEntry(out, rng, time);
        }
        out += "]}";
        return out;
    }();
    return text;
}

// Small replies of about 300 bytes each, as the status and part requests get.
const std::vector<std::string>& SmallDocuments()
{
    static const std::vector<std::string> docs = [] {
        std::vector<std::string> out;
        Lcg rng;
        for (int i = 0; i < 1000; ++i) {
            std::string doc = "{\"machine\":\"MCH " + std::to_string(rng.Below(128)) + "\",\"ok\":true,\"entry\":";
            AppendEntry(doc, rng, 1734393600 + static_cast<std::uint64_t>(i));
            doc += ",\"token\":\"4f1c2a9e-55b3-4c1d-9a0e-" + std::to_string(100000000000ull + rng.Next()) + "\"}";
            out.push_back(std::move(doc));
        }
        return out;
    }();
    return docs;
}

std::int64_t SmallBytes()
{
    std::int64_t total = 0;
    for (const auto& d : SmallDocuments())
        total += static_cast<std::int64_t>(d.size());
    return total;
}

// Parse --------------------------------------------------------------------

void OvraParseHistory(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = ovra::ParseJson(HistoryDocument());
        if (r.error != 0)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HistoryDocument().size()));
}

void NlohmannParseHistory(benchmark::State& state)
{
    for (auto _ : state) {
        auto j = nlohmann::json::parse(HistoryDocument());
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HistoryDocument().size()));
}

void RapidParseHistory(benchmark::State& state)
{
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(HistoryDocument().data(), HistoryDocument().size());
        if (d.HasParseError())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HistoryDocument().size()));
}

void OvraParseSmall(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& doc : SmallDocuments()) {
            auto r = ovra::ParseJson(doc);
            benchmark::DoNotOptimize(r);
        }
    state.SetBytesProcessed(state.iterations() * SmallBytes());
}

void NlohmannParseSmall(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& doc : SmallDocuments()) {
            auto j = nlohmann::json::parse(doc);
            benchmark::DoNotOptimize(j);
        }
    state.SetBytesProcessed(state.iterations() * SmallBytes());
}

void RapidParseSmall(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& doc : SmallDocuments()) {
            rapidjson::Document d;
            d.Parse(doc.data(), doc.size());
            benchmark::DoNotOptimize(d);
        }
    state.SetBytesProcessed(state.iterations() * SmallBytes());
}

// Dump ---------------------------------------------------------------------

void OvraDumpHistory(benchmark::State& state)
{
    const auto parsed = ovra::ParseJson(HistoryDocument());
    for (auto _ : state) {
        auto text = ovra::DumpJson(parsed.value);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HistoryDocument().size()));
}

void NlohmannDumpHistory(benchmark::State& state)
{
    const auto parsed = nlohmann::json::parse(HistoryDocument());
    for (auto _ : state) {
        auto text = parsed.dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HistoryDocument().size()));
}

std::string RapidDump(const rapidjson::Document& d)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void RapidDumpHistory(benchmark::State& state)
{
    rapidjson::Document parsed;
    parsed.Parse(HistoryDocument().data(), HistoryDocument().size());
    for (auto _ : state) {
        auto text = RapidDump(parsed);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HistoryDocument().size()));
}

void OvraDumpSmall(benchmark::State& state)
{
    std::vector<ovra::JsonValue> parsed;
    for (const auto& doc : SmallDocuments())
        parsed.push_back(std::move(ovra::ParseJson(doc).value));
    for (auto _ : state)
        for (const auto& value : parsed) {
            auto text = ovra::DumpJson(value);
            benchmark::DoNotOptimize(text);
        }
    state.SetBytesProcessed(state.iterations() * SmallBytes());
}

void NlohmannDumpSmall(benchmark::State& state)
{
    std::vector<nlohmann::json> parsed;
    for (const auto& doc : SmallDocuments())
        parsed.push_back(nlohmann::json::parse(doc));
    for (auto _ : state)
        for (const auto& value : parsed) {
            auto text = value.dump();
            benchmark::DoNotOptimize(text);
        }
    state.SetBytesProcessed(state.iterations() * SmallBytes());
}

void RapidDumpSmall(benchmark::State& state)
{
    std::vector<rapidjson::Document> parsed(SmallDocuments().size());
    for (std::size_t i = 0; i < parsed.size(); ++i)
        parsed[i].Parse(SmallDocuments()[i].data(), SmallDocuments()[i].size());
    for (auto _ : state)
        for (const auto& d : parsed) {
            auto text = RapidDump(d);
            benchmark::DoNotOptimize(text);
        }
    state.SetBytesProcessed(state.iterations() * SmallBytes());
}

BENCHMARK(OvraParseHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParseHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidParseHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(OvraParseSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParseSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidParseSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(OvraDumpHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannDumpHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidDumpHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(OvraDumpSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannDumpSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidDumpSmall)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Plain runs, or the medians when repetitions are asked for.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median")
                    continue;
                name = name.substr(0, name.find_first_of("_/"));
            } else if (name.find('/') != std::string::npos) {
                continue;  // a single repetition
            }
            seconds_[name] = run.GetAdjustedRealTime() / 1e3;  // reported in ms
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\n%-14s %12s %14s %12s\n", "case", "ours MB/s", "x nlohmann", "x RapidJSON");
        const std::pair<const char*, double> cases[] = {
            {"ParseHistory", static_cast<double>(HistoryDocument().size())},
            {"ParseSmall", static_cast<double>(SmallBytes())},
            {"DumpHistory", static_cast<double>(HistoryDocument().size())},
            {"DumpSmall", static_cast<double>(SmallBytes())},
        };
        for (const auto& [name, bytes] : cases) {
            const double ours = Seconds(std::string("Ovra") + name);
            const double nlohmann = Seconds(std::string("Nlohmann") + name);
            const double rapid = Seconds(std::string("Rapid") + name);
            if (ours <= 0)
                continue;
            std::printf("%-14s %12.1f %14.2f %12.2f\n", name, bytes / ours / 1e6, nlohmann / ours, rapid / ours);
        }
    }

private:
    double Seconds(const std::string& name) const
    {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("history document: %zu bytes; small replies: %zu of %lld bytes in all\n", HistoryDocument().size(),
                SmallDocuments().size(), static_cast<long long>(SmallBytes()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
