// The remote file chooser over a listing of 10,000 entries: a listing taken
// in (Refresh: the entries checked, converted and sorted, the filter applied)
// and one filter keystroke (FillList), the model's and the dialog's, against
// the floor of a plain case-insensitive substring scan over the same names.
// Target: FillList within 3x the floor, and a keystroke in the dialog under
// 50 ms.
#include "bench/ratio_reporter.h"
#include "foundation/text_conversion.h"
#include "machines/log/logger.h"
#include "platform/ui/dialog_controls.h"
#include "remote/dialogs/remote_file_chooser.h"
#include "remote/dialogs/remote_file_chooser_dialog.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using ovra::DncDirectoryEntry;
using ovra::RemoteFileChooser;

constexpr int kEntries = 10000;
// A keystroke that narrows the list to about a tenth.
constexpr const char* kFilter = "op1";

class QuietLogger final : public ovra::ILogger {
public:
    void LogError(std::string_view, std::string) override {}
};

// A machine's program folder: part programs with operation numbers, a few
// sub-folders, names in mixed case.
const std::vector<DncDirectoryEntry>& Listing()
{
    static const std::vector<DncDirectoryEntry> entries = [] {
        std::vector<DncDirectoryEntry> made;
        made.reserve(kEntries);
        unsigned seed = 12345;
        for (int i = 0; i < kEntries; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned part = (seed >> 8) % 100000;
            if (i % 50 == 0) {
                made.push_back({"Job_" + std::to_string(part), 0, true});
            } else {
                made.push_back({(i % 3 == 0 ? "o" : "O") + std::to_string(part) + "_Op" + std::to_string(i % 40) +
                                    (i % 2 == 0 ? ".NC" : ".nc"),
                                static_cast<std::uint64_t>(seed % 200000), false});
            }
        }
        return made;
    }();
    return entries;
}


std::unique_ptr<RemoteFileChooser> MakeChooser()
{
    auto chooser = std::make_unique<RemoteFileChooser>(
        [](std::string_view, std::u16string_view) { return Listing(); }, "Mill 1", std::make_shared<QuietLogger>());
    if (chooser->Refresh())
        std::abort();
    return chooser;
}

// ASCII letters folded inline, with no library call per character.
constexpr char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The floor: each name scanned for the filter, ASCII letters folded, the
// matching positions kept.
void BM_SubstringScanFloor(benchmark::State& state)
{
    const std::vector<DncDirectoryEntry>& entries = Listing();
    const std::string filter = kFilter;
    std::vector<std::size_t> shown;
    shown.reserve(entries.size());
    for (auto _ : state) {
        shown.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& name = entries[i].name;
            const auto found = std::search(name.begin(), name.end(), filter.begin(), filter.end(),
                                           [](char a, char b) { return Fold(a) == Fold(b); });
            if (found != name.end())
                shown.push_back(i);
        }
        benchmark::DoNotOptimize(shown.data());
    }
    state.counters["shown"] = static_cast<double>(shown.size());
}
BENCHMARK(BM_SubstringScanFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Refresh(benchmark::State& state)
{
    auto chooser = MakeChooser();
    for (auto _ : state) {
        if (chooser->Refresh())
            state.SkipWithError("listing failed");
        benchmark::DoNotOptimize(chooser->ShownCount());
    }
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FillList(benchmark::State& state)
{
    auto chooser = MakeChooser();
    for (auto _ : state) {
        chooser->FillList(kFilter);
        benchmark::DoNotOptimize(chooser->ShownCount());
    }
    state.counters["shown"] = static_cast<double>(chooser->ShownCount());
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the user waits for: the keystroke's FillList and the list box filled
// again, first from the whole list to a tenth, then back.
void BM_DialogKeystroke(benchmark::State& state)
{
    ovra::COvraRemoteDirView dialog;
    dialog.SetListing([](std::string_view, std::u16string_view) { return Listing(); }, "Mill 1", false,
                      std::make_shared<QuietLogger>());
    dialog.OnInitDialog();
    auto* filter = ovra::FindControl<QLineEdit>(&dialog, ovra::COvraRemoteDirView::kIdFilter);
    bool narrow = true;
    for (auto _ : state) {
        filter->setText(narrow ? QString::fromLatin1(kFilter) : QString());
        narrow = !narrow;
    }
}
BENCHMARK(BM_DialogKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Listing();  // made once, outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto floor = reporter.Median("BM_SubstringScanFloor/real_time");
    const auto fill = reporter.Median("BM_FillList/real_time");
    const auto refresh = reporter.Median("BM_Refresh/real_time");
    const auto keystroke = reporter.Median("BM_DialogKeystroke/real_time");
    if (floor && fill && refresh && keystroke && *floor > 0) {
        std::printf("\n%d entries   (medians of the repetitions)\n", kEntries);
        std::printf("%-22s %10s %8s\n", "run", "ms", "x floor");
        std::printf("%-22s %10.3f %8.2f\n", "substring scan floor", *floor * 1e3, 1.0);
        std::printf("%-22s %10.3f %8.2f\n", "FillList", *fill * 1e3, *fill / *floor);
        std::printf("%-22s %10.3f %8.2f\n", "Refresh", *refresh * 1e3, *refresh / *floor);
        std::printf("%-22s %10.3f %8.2f\n", "dialog keystroke", *keystroke * 1e3, *keystroke / *floor);
        std::printf("target: FillList at most 3.00 x floor; a keystroke in the dialog under 50 ms\n");
    }
    benchmark::Shutdown();
    return 0;
}
