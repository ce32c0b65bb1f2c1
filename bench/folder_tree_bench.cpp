// Expanding a folder of 10,000 entries, half of them sub-folders, in the
// shift-file chooser's tree (files shown), against the floor of what any such
// expansion must do: list the folder and read one entry of each sub-folder to
// know whether it gets an expand button.
#include "bench/ratio_reporter.h"
#include "shell/explorer/tree/dir_tree_ctrl.h"
#include "shell/explorer/tree/dir_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kEntries = 10'000;

// <temp>/ovra-tree-bench-<pid>/big: 5,000 folders of one file each and 5,000
// files. Made once, removed at exit.
class BigFolder {
public:
    BigFolder()
    {
        root_ = fs::temp_directory_path() / fmt::format("ovra-tree-bench-{}", ::getpid());
        const fs::path big = root_ / "big";
        fs::create_directories(big);
        for (int i = 0; i < kEntries / 2; ++i) {
            const fs::path folder = big / fmt::format("M{:04}", i);
            fs::create_directory(folder);
            std::ofstream(folder / "20240102.MON") << "x\n";
            std::ofstream(big / fmt::format("s{:04}.MON", i)) << "x\n";
        }
    }
    ~BigFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& Root() const { return root_; }
    fs::path Big() const { return root_ / "big"; }

private:
    fs::path root_;
};

const BigFolder& Folder()
{
    static const BigFolder folder;
    return folder;
}

void BM_ListWithOneEntryPerSubFolderFloor(benchmark::State& state)
{
    for (auto _ : state) {
        DIR* dir = ::opendir(Folder().Big().c_str());
        std::size_t seen = 0;
        while (const dirent* item = ::readdir(dir)) {
            ++seen;
            if (item->d_type != DT_DIR || item->d_name[0] == '.')
                continue;
            const int fd = ::openat(::dirfd(dir), item->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            DIR* child = ::fdopendir(fd);
            while (const dirent* inner = ::readdir(child)) {
                if (inner->d_name[0] != '.') {
                    ++seen;
                    break;
                }
            }
            ::closedir(child);
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_ListWithOneEntryPerSubFolderFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The chooser is open and shown at the folder's parent; every iteration
// collapses the folder (not timed) and expands it again, which reads it
// afresh, and lets the tree lay out the new rows.
void BM_ExpandInDirView(benchmark::State& state)
{
    ovra::CDirView view;
    view.SetInitialPath(Folder().Root());
    view.OnInitDialog();
    view.show();
    QApplication::processEvents();
    QTreeWidgetItem* big = view.Tree().currentItem()->child(0);
    if (big == nullptr || big->text(0) != "big") {
        state.SkipWithError("the folder is not in the tree");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        big->setExpanded(false);
        QApplication::processEvents();
        state.ResumeTiming();
        big->setExpanded(true);
        QApplication::processEvents();
        if (big->childCount() != kEntries)
            state.SkipWithError("wrong child count");
    }
}
BENCHMARK(BM_ExpandInDirView)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::vector<char*> args;
    ovra::bench::InitializeWithRepetitions(argc, argv, args);
    Folder();  // made outside every timing
    ovra::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.Median("BM_ExpandInDirView/real_time");
    const auto floor = reporter.Median("BM_ListWithOneEntryPerSubFolderFloor/real_time");
    if (ours && floor) {
        const double ratio = *ours / *floor;
        std::printf("\n%d entries: expand %.2f ms, floor %.2f ms, ratio %.2f (target 2.0) %s\n", kEntries,
                    *ours * 1e3, *floor * 1e3, ratio, ratio <= 2.0 ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
