#include "shell/explorer/explorer_ctrl.h"

#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"

#include <QHeaderView>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <thread>
#include <vector>

namespace ovra {
namespace {

using namespace std::chrono_literals;

class ExplorerCtrlTest : public test::UiTest {
protected:
    void SetUp() override
    {
        dir.WriteFile("O1000.NC", "%\nO1000 (FLANGE OP10)\n(ROUGH AND FINISH)\nG90 G17\n");
        dir.WriteFile("b2.nc", "O2000\n(BRACKET)\n");
        dir.WriteFile("notes.txt", "plain text, no program\n");
    }

    // Handles posted headers until none shows "Loading..." (generous deadline).
    static bool WaitUntilLoaded(CExplorerCtrl& list)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            test::ProcessPendingEvents();
            bool loading = list.Listing().ListingPending();
            for (int row = 0; row < list.Model().RowCount(); ++row)
                loading = loading || list.Model().RowLoading(row);
            if (!loading)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Handles posted events until the folder's rows are in the list.
    static bool WaitUntilListed(CExplorerCtrl& list)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (list.Listing().ListingPending() && std::chrono::steady_clock::now() < deadline) {
            test::ProcessPendingEvents();
            std::this_thread::sleep_for(1ms);
        }
        return !list.Listing().ListingPending();
    }

    static QString Cell(CExplorerCtrl& list, int row, int column)
    {
        return list.model()->index(row, column).data().toString();
    }

    test::TempDir dir;
    std::vector<std::filesystem::path> opened;
};

TEST_F(ExplorerCtrlTest, ListsAFolderAndFillsTheHeaders)
{
    CExplorerCtrl list([this](const std::filesystem::path& path) { opened.push_back(path); }, nullptr, 2);
    list.resize(900, 200);
    list.FillFileList(dir.Path());
    EXPECT_EQ(list.model()->columnCount(), 6);  // the columns at once, the rows when read
    ASSERT_TRUE(WaitUntilListed(list));
    ASSERT_EQ(list.model()->rowCount(), 3);
    EXPECT_EQ(list.model()->columnCount(), 6);
    EXPECT_EQ(list.model()->headerData(5, Qt::Horizontal).toString(), "Size/Bytes");
    ASSERT_TRUE(WaitUntilLoaded(list));
    EXPECT_EQ(Cell(list, 0, 0), "b2.nc");
    EXPECT_EQ(Cell(list, 0, 2), "BRACKET");
    EXPECT_EQ(Cell(list, 1, 0), "notes.txt");  // names sort without regard to case
    EXPECT_EQ(Cell(list, 1, 1), "");           // no designator
    EXPECT_EQ(Cell(list, 2, 1), "O1000");
    EXPECT_EQ(Cell(list, 2, 3), "ROUGH AND FINISH");
    EXPECT_EQ(list.horizontalHeader()->sortIndicatorSection(), 0);
    // Widths: "Filename on disk" twice, "Comment" three times; no title cut.
    QHeaderView* header = list.horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), list.fontMetrics().horizontalAdvance("Filename on disk") * 2);
    EXPECT_EQ(header->sectionSize(2), list.fontMetrics().horizontalAdvance("Comment") * 3);
    for (int column = 0; column < 6; ++column)
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;

    if (const char* save = std::getenv("OVRA_EXPLORER_GRAB"))
        test::GrabWidgetImage(list).save(save);
}

TEST_F(ExplorerCtrlTest, HeaderClicksSortAndMoveTheIndicator)
{
    CExplorerCtrl list(nullptr, nullptr, 2);
    list.FillFileList(dir.Path());
    ASSERT_TRUE(WaitUntilLoaded(list));
    list.selectRow(2);  // O1000.NC
    QHeaderView* header = list.horizontalHeader();
    emit header->sectionClicked(2);  // Comment: "", BRACKET, FLANGE OP10
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(Cell(list, 2, 2), "FLANGE OP10");
    emit header->sectionClicked(2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(Cell(list, 0, 2), "FLANGE OP10");
    // The selection follows its file through the sorts.
    EXPECT_EQ(list.selectionModel()->selectedRows().front().row(), 0);
    emit header->sectionClicked(5);
    EXPECT_EQ(header->sortIndicatorSection(), 5);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(ExplorerCtrlTest, DoubleClickOpensTheSelectedFileWhileItExists)
{
    CExplorerCtrl list([this](const std::filesystem::path& path) { opened.push_back(path); }, nullptr, 2);
    list.FillFileList(dir.Path());
    ASSERT_TRUE(WaitUntilListed(list));
    list.selectRow(0);
    emit list.doubleClicked(list.model()->index(0, 0));
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{dir.Path() / "b2.nc"}));
    std::filesystem::remove(dir.Path() / "b2.nc");
    emit list.doubleClicked(list.model()->index(0, 0));
    EXPECT_EQ(opened.size(), 1u);
    WaitUntilLoaded(list);
}

// Suites named "...Threads" run again under ThreadSanitizer (tools/tsan.sh).
class ExplorerCtrlThreads : public ExplorerCtrlTest {};

TEST_F(ExplorerCtrlThreads, DestroyedMidLoadDropsLateHeaders)
{
    for (int i = 0; i < 300; ++i)
        dir.WriteFile(fmt::format("P{:03}.nc", i), fmt::format("O{} (A)\n", i));
    for (int round = 0; round < 5; ++round) {
        auto list = std::make_unique<CExplorerCtrl>(nullptr, nullptr, 8);
        list->FillFileList(dir.Path());
        list.reset();  // joins its loaders
        test::ProcessPendingEvents();  // headers queued for the gone list are dropped
    }
}

// The same through the UI thread's real queue: every listing of a run of
// small ones, on every thread count, ends with no row "Loading...". Not a
// "...Threads" suite: the sanitizer cannot see Qt's own hand-over of a queued
// call from a thread and now and then reports it (the listing's own threads
// are checked in ExplorerLoaderThreads).
TEST_F(ExplorerCtrlTest, EveryListingLeavesLoadingOnEveryThreadCount)
{
    std::vector<std::filesystem::path> folders;
    for (int files : {1, 5, 8, 17, 40}) {
        folders.push_back(dir.Path() / fmt::format("f{}", files));
        for (int i = 0; i < files; ++i)
            dir.WriteFile(fmt::format("f{}/P{:02}.nc", files, i), fmt::format("O{} (C{})\n", i, i));
    }
    for (unsigned threads = 1; threads <= 8; ++threads) {
        CExplorerCtrl list(nullptr, nullptr, threads);
        for (int round = 0; round < 2; ++round) {
            for (const std::filesystem::path& folder : folders) {
                list.FillFileList(folder);
                ASSERT_TRUE(WaitUntilLoaded(list)) << threads << " threads, " << folder.filename();
            }
        }
    }
}

}  // namespace
}  // namespace ovra
