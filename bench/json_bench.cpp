// Our JSON reader and writer side by side with nlohmann::json and RapidJSON,
// on (a) one large history reply, (b) many small replies and (c) hostile
// replies (wide and repeated-key objects, one long string). Prints our
// throughput and the ratio to each peer after the run, from medians of
// repeated runs, and the memory each library's tree of the large reply holds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    // Steps the state modulo 2^64 by unsigned wrap-around and returns its top 31 bits, so results
    // run from 0 to 2147483647. The low bits of such a generator repeat after short periods, which
    // is why they are shifted out.
    std::uint32_t Next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Gives 0 to n - 1. n must not be zero, as the remainder would be undefined.
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    // The start value is fixed, so each new Lcg replays the same sequence and a document's text
    // doesn't depend on which other documents were built before it.
    std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

// AppendEntry repeats the lengths of these three tables as plain numbers (3, 6 and 6) in its Below
// calls. Change both together, or new items go unused and removed ones are read past the end.
const char* const kCycles[] = {"ON", "OFF", "LOADING"};
const char* const kStates[] = {"production", "setup", "alarm", "feed_hold", "standard", "unmatched"};
const char* const kComments[] = {"", "tool change", "waiting for material", "Spindel \\u00fcberlast",
                                 "operator break", "first article inspection \\u2713"};

// Appends one complete JSON object to out: the time, then one of four kinds of payload. Each path
// has to close the entry's own brace, opened in the first statement, as well as those of its
// payload, because the callers go straight on with a comma or bracket.
void AppendEntry(std::string& out, Lcg& rng, std::uint64_t time)
{
    out += "{\"time\":" + std::to_string(time) + ",";
    // Values 0, 1 and 2 each pick a rarer kind and return; 3 to 9 fall through to the status entry
    // below, so about seven entries in ten are of that kind.
    switch (rng.Below(10)) {
    case 0:
        // The ranges exclude their upper end: primary is 90 + Below(300), hence 90 to 389. The two
        // braces at the end close the part and then the entry.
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
        // The payload is a plain string, so a single brace closes the entry.
        out += "\"operator\":\"Operator " + std::to_string(rng.Below(40)) + "\"}";
        return;
    default:
        break;
    }
    char load[32];
    // A draw of 12345 becomes 123.45. The largest, 99999, gives 999.99, well within the buffer.
    std::snprintf(load, sizeof load, "%.2f", rng.Below(100000) / 100.0);
    // std::to_string writes six decimals, so a draw of 10000 gives a feed_rate of 1428.571429.
    // Together with the two-decimal load this gives the number parsers both short and long
    // fractions.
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
    // Built on the first call and shared from then on. main asks for its size before anything is
    // measured, so the building falls outside the timings and the heap figures.
    static const std::string text = [] {
        std::string out = "{\"machine\":\"MCH 12\",\"server\":0,\"shift_start\":1734393600,\"entries\":[";
        Lcg rng;
        std::uint64_t time = 1734393600;
        bool first = true;
        // The size is tested before each entry, so the text passes 10,485,760 bytes by at most one
        // entry, a comma and the closing brackets.
        while (out.size() < 10u * 1024 * 1024) {
            if (!first)
                out += ',';
            first = false;
            // Adds 1 to 90 seconds, so the times rise strictly and no two entries share one.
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
        // One generator runs through all 1000 replies, so they differ from each other while the
        // set stays the same in every run.
        Lcg rng;
        for (int i = 0; i < 1000; ++i) {
            std::string doc = "{\"machine\":\"MCH " + std::to_string(rng.Below(128)) + "\",\"ok\":true,\"entry\":";
            AppendEntry(doc, rng, 1734393600 + static_cast<std::uint64_t>(i));
            // Next stays below 2^31, so the sum lies between 100000000000 and 102147483647 and the
            // token's last group has twelve digits in every reply.
            doc += ",\"token\":\"4f1c2a9e-55b3-4c1d-9a0e-" + std::to_string(100000000000ull + rng.Next()) + "\"}";
            out.push_back(std::move(doc));
        }
        return out;
    }();
    return docs;
}

std::int64_t SmallBytes()
{
    // The size of one pass over all the small replies, which is what one iteration of the small
    // cases handles. It is summed anew on each call, so call it outside the timed loops.
    std::int64_t total = 0;
    for (const auto& d : SmallDocuments())
        total += static_cast<std::int64_t>(d.size());
    return total;
}

// Parse --------------------------------------------------------------------

void OvraParseHistory(benchmark::State& state)
{
    // The result is destroyed at the end of each iteration, inside the timed loop, so the figure
    // covers building the tree and freeing it. The same holds for the other parse cases.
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
        // With its default settings parse throws on bad input, so there is no error code to test
        // here.
        auto j = nlohmann::json::parse(HistoryDocument());
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HistoryDocument().size()));
}

void RapidParseHistory(benchmark::State& state)
{
    for (auto _ : state) {
        // A new Document for each iteration starts with an empty pool allocator, so no memory is
        // carried over from the parse before.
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
    // One iteration parses all 1000 replies, so the reported time is per set and the byte count
    // below uses the size of the whole set.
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

// Hostile replies -----------------------------------------------------------
// Shapes a damaged or hostile server could send: one object of 100,000
// members in shuffled key order, one of 100,000 repeats of a single key, and
// a single string of 8 MiB.

const std::string& WideDocument()
{
    static const std::string doc = [] {
        std::vector<std::uint32_t> keys(100000);
        for (std::uint32_t i = 0; i < keys.size(); ++i)
            keys[i] = i;
        Lcg rng;
        // A Fisher-Yates shuffle: position i swaps with one of 0 to i, itself included, starting
        // with 99999 and Below(100000). Each key stays in the list exactly once, so the object has
        // no repeated members.
        for (std::size_t i = keys.size() - 1; i > 0; --i)
            std::swap(keys[i], keys[rng.Below(static_cast<std::uint32_t>(i + 1))]);
        std::string out = "{";
        for (std::uint32_t k : keys)
            out += "\"member" + std::to_string(k) + "\":" + std::to_string(k) + ",";
        // Each member was written with a comma after it; the last comma is overwritten by the
        // closing brace.
        out.back() = '}';
        return out;
    }();
    return doc;
}

const std::string& RepeatedKeyDocument()
{
    // The values differ, 0 to 99999, under one key. The peers don't end up with the same tree:
    // nlohmann keeps one member holding the last value, while RapidJSON stores every repeat.
    static const std::string doc = [] {
        std::string out = "{";
        for (int k = 0; k < 100000; ++k)
            out += "\"machine\":" + std::to_string(k) + ",";
        out.back() = '}';
        return out;
    }();
    return doc;
}

const std::string& LongStringDocument()
{
    // 8 << 20 is 8,388,608 characters; the 11 bytes around them make 8,388,619. None needs an
    // escape, so the case is one long unbroken scan and copy.
    static const std::string doc = "{\"text\":\"" + std::string(std::size_t{8} << 20, 'x') + "\"}";
    return doc;
}

// The document function is a template argument, so each document gives a separate benchmark
// function that can be registered without captured state.
template <const std::string& (*Document)()>
void OvraParse(benchmark::State& state)
{
    for (auto _ : state) {
        // The first call for a document builds its text here, inside the loop. The warm-up that
        // Repeated asks for absorbs that cost before the measured runs.
        auto r = ovra::ParseJson(Document());
        if (r.error != 0)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Document().size()));
}

template <const std::string& (*Document)()>
void NlohmannParse(benchmark::State& state)
{
    for (auto _ : state) {
        auto j = nlohmann::json::parse(Document());
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Document().size()));
}

template <const std::string& (*Document)()>
void RapidParse(benchmark::State& state)
{
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(Document().data(), Document().size());
        if (d.HasParseError())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Document().size()));
}

// Dump ---------------------------------------------------------------------

void OvraDumpHistory(benchmark::State& state)
{
    // Parsed once before the loop, so only the writing is timed.
    const auto parsed = ovra::ParseJson(HistoryDocument());
    for (auto _ : state) {
        auto text = ovra::DumpJson(parsed.value);
        benchmark::DoNotOptimize(text);
    }
    // Counts the bytes of the source text, not of the output. The writers may format numbers and
    // escapes differently, and a common count keeps their rates comparable.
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

// Accept walks the tree and feeds each value to the writer, which fills the buffer. The final copy
// into a std::string is part of the time measured for RapidJSON.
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
    // A rapidjson Document can't be copied, so the vector is made at its full size and each
    // element is parsed in place.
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

// Each case warms up first (the first parse of a process meets a cold heap)
// and runs five times; the ratios come from the medians of the same run.
void Repeated(benchmark::internal::Benchmark* b)
{
    // The reporter relies on two of these settings: PrintRatios takes the times to be
    // milliseconds, and the repetitions yield the median aggregate that ReportRuns looks for.
    b->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3)->Repetitions(5)->ReportAggregatesOnly(true);
}

// PrintRatios finds a case by its name: Ovra, Nlohmann or Rapid followed by the case name in its
// table. A new case needs that form here and a row there.
BENCHMARK(OvraParseHistory)->Apply(Repeated);
BENCHMARK(NlohmannParseHistory)->Apply(Repeated);
BENCHMARK(RapidParseHistory)->Apply(Repeated);
BENCHMARK(OvraParseSmall)->Apply(Repeated);
BENCHMARK(NlohmannParseSmall)->Apply(Repeated);
BENCHMARK(RapidParseSmall)->Apply(Repeated);
// Name replaces the template's spelling, angle brackets included, with the plain form the ratio
// table looks up. It must hold no underscore or slash, since ReportRuns cuts the name at the first
// of either.
BENCHMARK(OvraParse<WideDocument>)->Name("OvraParseWide")->Apply(Repeated);
BENCHMARK(NlohmannParse<WideDocument>)->Name("NlohmannParseWide")->Apply(Repeated);
BENCHMARK(RapidParse<WideDocument>)->Name("RapidParseWide")->Apply(Repeated);
BENCHMARK(OvraParse<RepeatedKeyDocument>)->Name("OvraParseRepeatedKey")->Apply(Repeated);
BENCHMARK(NlohmannParse<RepeatedKeyDocument>)->Name("NlohmannParseRepeatedKey")->Apply(Repeated);
BENCHMARK(RapidParse<RepeatedKeyDocument>)->Name("RapidParseRepeatedKey")->Apply(Repeated);
BENCHMARK(OvraParse<LongStringDocument>)->Name("OvraParseLongString")->Apply(Repeated);
BENCHMARK(NlohmannParse<LongStringDocument>)->Name("NlohmannParseLongString")->Apply(Repeated);
BENCHMARK(RapidParse<LongStringDocument>)->Name("RapidParseLongString")->Apply(Repeated);
BENCHMARK(OvraDumpHistory)->Apply(Repeated);
BENCHMARK(NlohmannDumpHistory)->Apply(Repeated);
BENCHMARK(RapidDumpHistory)->Apply(Repeated);
BENCHMARK(OvraDumpSmall)->Apply(Repeated);
BENCHMARK(NlohmannDumpSmall)->Apply(Repeated);
BENCHMARK(RapidDumpSmall)->Apply(Repeated);

// Bytes the heap hands out for a tree of the history reply: what the
// allocator reports in use (its arenas and its mapped blocks) with the tree
// alive, less what it reported before it was made.
std::size_t HeapInUse()
{
    // The counters of mallinfo2 are size_t, where the older mallinfo has int fields that wrap on
    // large heaps.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// parse must return the tree by value or through an owner, since it has to be alive at the second
// reading. It is freed on return, so the next measurement starts without it.
template <class Parse>
double TreeMegabytes(Parse parse)
{
    const std::size_t before = HeapInUse();
    const auto tree = parse();
    const std::size_t after = HeapInUse();
    benchmark::DoNotOptimize(tree);
    // The sizes are unsigned, so a heap that shrank would wrap to a huge difference; it gives 0
    // instead. Megabytes are decimal: growth of 25,000,000 bytes gives 25.0.
    return after > before ? static_cast<double>(after - before) / 1e6 : 0.0;
}

struct TreeSizes {
    double ours = 0;
    double nlohmann = 0;
    double rapid = 0;
};

// Measured before any benchmark runs, so no tree of an earlier run lingers
// in the allocator's spare memory.
TreeSizes MeasureTrees()
{
    TreeSizes sizes;
    sizes.ours = TreeMegabytes([] { return ovra::ParseJson(HistoryDocument()); });
    sizes.nlohmann = TreeMegabytes([] { return nlohmann::json::parse(HistoryDocument()); });
    sizes.rapid = TreeMegabytes([] {
        // The Document sits on the heap behind a pointer, so its own few bytes are counted along
        // with its pool.
        auto d = std::make_unique<rapidjson::Document>();
        d->Parse(HistoryDocument().data(), HistoryDocument().size());
        return d;
    });
    return sizes;
}

// Keeps the medians of each case so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Receives the finished runs from the library, keeps the medians, and passes everything on to
    // the base class, which prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            // The full name carries the run settings after a slash and the aggregate after an
            // underscore; cutting at the first of either turns OvraParseWide/..._median into
            // OvraParseWide.
            const std::string name = run.benchmark_name().substr(0, run.benchmark_name().find_first_of("_/"));
            real_ms_[name] = run.GetAdjustedRealTime();
            cpu_ms_[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Ratios above 1 favour ours: the peer's time over ours. The CPU-time
    // columns are the steadier figure on a machine shared with other work.
    void PrintRatios(const TreeSizes& trees) const
    {
        std::printf("\nmedians of 5 runs    %10s %11s %12s %11s %12s\n", "ours MB/s", "x nlohmann", "x RapidJSON",
                    "cpu x nl.", "cpu x Rapid");
        // Each size is the number of bytes one iteration handles, so it must match the loop of the
        // benchmark it names; the small cases therefore use the whole set.
        const std::pair<const char*, double> cases[] = {
            {"ParseHistory", static_cast<double>(HistoryDocument().size())},
            {"ParseSmall", static_cast<double>(SmallBytes())},
            {"ParseWide", static_cast<double>(WideDocument().size())},
            {"ParseRepeatedKey", static_cast<double>(RepeatedKeyDocument().size())},
            {"ParseLongString", static_cast<double>(LongStringDocument().size())},
            {"DumpHistory", static_cast<double>(HistoryDocument().size())},
            {"DumpSmall", static_cast<double>(SmallBytes())},
        };
        for (const auto& [name, bytes] : cases) {
            const double ours = Ms(real_ms_, std::string("Ovra") + name);
            const double ours_cpu = Ms(cpu_ms_, std::string("Ovra") + name);
            // A case left out by a filter or failed has no median, and Ms gives 0 for it. Skipping
            // the row avoids dividing by zero; a missing peer merely shows a ratio of 0.00.
            if (ours <= 0 || ours_cpu <= 0)
                continue;
            // Milliseconds become seconds and bytes become decimal megabytes: 10,000,000 bytes in
            // 20 ms give 500.0 MB/s. If a peer needs 60 ms for the same text, its ratio is 3.00.
            std::printf("%-20s %10.1f %11.2f %12.2f %11.2f %12.2f\n", name, bytes / (ours / 1e3) / 1e6,
                        Ms(real_ms_, std::string("Nlohmann") + name) / ours,
                        Ms(real_ms_, std::string("Rapid") + name) / ours,
                        Ms(cpu_ms_, std::string("Nlohmann") + name) / ours_cpu,
                        Ms(cpu_ms_, std::string("Rapid") + name) / ours_cpu);
        }
        std::printf("tree of the history reply: ours %.1f MB, nlohmann %.1f MB, RapidJSON %.1f MB (ours x %.2f of "
                    "RapidJSON)\n",
                    trees.ours, trees.nlohmann, trees.rapid, trees.rapid > 0 ? trees.ours / trees.rapid : 0.0);
    }

private:
    static double Ms(const std::map<std::string, double>& times, const std::string& name)
    {
        const auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> real_ms_;
    std::map<std::string, double> cpu_ms_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so what the next check finds left over is unknown
    // to it and ends the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Besides informing the reader, this line builds both sets of texts. It has to stay ahead of
    // MeasureTrees, or the history text's own 10 MB would be counted as part of the first tree.
    std::printf("history document: %zu bytes; small replies: %zu of %lld bytes in all\n", HistoryDocument().size(),
                SmallDocuments().size(), static_cast<long long>(SmallBytes()));
    const TreeSizes trees = MeasureTrees();
    RatioReporter reporter;
    // The reporter stands in for the default console one and has to outlive the run, as
    // PrintRatios reads the medians it gathered.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(trees);
    benchmark::Shutdown();
    return 0;
}
