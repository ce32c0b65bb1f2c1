/*
 * Tests the listing of a folder and the loading of its program headers by several threads.
 * ExplorerFileListing works in the background and asks through a posted request to be drained;
 * DrainHeaders, called on the test's thread, then brings rows and headers into the model. Rows
 * arrive first and show "Loading..." until their header is drained. The fixture replaces the UI
 * thread's queue with a counter that can be waited on, so the tests need no Qt event loop. A new
 * listing may start while older loaders still run, and the later tests aim at that overlap.
 */
#include "shell/explorer/explorer_file_listing.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fmt/format.h>
#include <mutex>
#include <string>
#include <vector>

namespace ovra {
namespace {

using namespace std::chrono_literals;

// The cases fit a batch size of files / threads, rounded down and at least 1. For 17 files on 4
// threads that is 4 rows a batch, and the row left over gets a fifth batch, so there can be more
// batches than threads. Both ends of a RowBatch are inclusive.
TEST(ExplorerBatchesTest, BatchesFollowFilesAndHardwareThreads)
{
    struct Case {
        std::size_t files;
        unsigned threads;
        std::vector<RowBatch> batches;
    };
    std::vector<RowBatch> twenty;
    for (int first = 0; first < 20; first += 2)
        twenty.push_back({first, first + 1});
    std::vector<RowBatch> fifteen;
    for (int row = 0; row < 15; ++row)
        fifteen.push_back({row, row});
    const Case cases[] = {
        {0, 8, {}},
        {1, 8, {{0, 0}}},
        {20, 8, twenty},
        {17, 4, {{0, 3}, {4, 7}, {8, 11}, {12, 15}, {16, 16}}},
        {15, 8, fifteen},  // fewer than twice the threads: one loader a file
        {5, 0, {{0, 4}}},  // no thread count known: one loader
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanHeaderBatches(c.files, c.threads), c.batches) << c.files << " files, " << c.threads << " threads";
}

TEST(ExplorerListFolderTest, ListsFilesAndLinksToFilesSortedWithoutCase)
{
    test::TempDir dir;
    dir.WriteFile("b.nc", "12345");
    dir.WriteFile("A.nc", "");
    dir.WriteFile("C.NC", "");
    dir.WriteFile("sub/inner.nc", "");
    std::filesystem::create_symlink(dir.Path() / "b.nc", dir.Path() / "link.nc");
    std::filesystem::create_directory_symlink(dir.Path() / "sub", dir.Path() / "linked folder");
    std::filesystem::create_symlink(dir.Path() / "missing", dir.Path() / "dangling");
    // A pipe is neither a file nor a folder and must stay out of the list: opening one to read a
    // header would block until a writer appears.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);

    const std::vector<ExplorerFileEntry> files = ListFolderFiles(dir.Path());
    std::vector<std::string> names;
    for (const ExplorerFileEntry& file : files)
        names.push_back(file.name);
    // Plain byte order would put "C.NC" before "b.nc". The folder, the link to it, the dangling
    // link and the pipe are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"A.nc", "b.nc", "C.NC", "link.nc"}));
    EXPECT_EQ(files[1].size, 5u);
    EXPECT_EQ(files[3].size, 5u);  // the size of the file linked to
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Dividing the stored time by kTicksPerSecond must give seconds since the Unix epoch; the
    // minute of tolerance covers a slow machine.
    EXPECT_NEAR(static_cast<double>(files[1].last_write / kTicksPerSecond), static_cast<double>(now), 60.0);

    // A missing folder and an empty path give an empty list instead of an exception.
    EXPECT_TRUE(ListFolderFiles(dir.Path() / "missing").empty());
    EXPECT_TRUE(ListFolderFiles({}).empty());
}

// Stands in for the UI thread's queue: loaders ask for a drain, the test
// drains.
class DrainRequests {
public:
    // Called from the listing's threads, so the counters are touched only under the mutex.
    void Post()
    {
        std::lock_guard lock(mutex_);
        ++posted_;
        posted_signal_.notify_all();
    }
    // Waits (generously: CI may be loaded) for a request not yet taken.
    bool Wait()
    {
        std::unique_lock lock(mutex_);
        // Comparing counters keeps a request that was posted before the wait began; a bare
        // notification would be lost.
        const bool got = posted_signal_.wait_for(lock, 60s, [&] { return posted_ > taken_; });
        // Takes all requests at once. After three posts one Wait() returns and the next blocks
        // until a fourth, so a single drain has to handle everything delivered up to then.
        taken_ = posted_;
        return got;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_signal_;
    int posted_ = 0;
    int taken_ = 0;
};

std::vector<std::string> ColumnTexts(const ExplorerListModel& model, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < model.RowCount(); ++row) {
        std::string text;
        // The narrowing is right for ASCII alone, which is all these tests put into the cells.
        for (char16_t ch : model.CellText(row, column))
            text += static_cast<char>(ch);
        texts.push_back(text);
    }
    return texts;
}

class ExplorerListingTest : public ::testing::Test {
protected:
    ExplorerListModel model;
    // The listing's threads post here, so this must outlive every listing. Listings are local to
    // the test bodies and are therefore destroyed before the fixture.
    DrainRequests requests;
    ExplorerFileListing::DrainPoster post = [this] { requests.Post(); };

    // Drains as the loaders ask until `done` holds; `each` runs after every drain.
    template <class Done, class Each>
    bool DrainUntil(ExplorerFileListing& listing, Done done, Each each)
    {
        // The condition is tested before waiting, so nothing is awaited when it already holds. A
        // request left over from an earlier listing merely costs one extra drain. The result is
        // false when no request comes within the time Wait() allows.
        while (!done()) {
            if (!requests.Wait())
                return false;
            listing.DrainHeaders();
            each();
        }
        return true;
    }
    // The folder's rows have arrived and none shows "Loading..." any more.
    bool AllLoaded(const ExplorerFileListing& listing) const
    {
        // While a listing is pending the model has no rows, and the loop below would call that
        // loaded.
        if (listing.ListingPending())
            return false;
        for (int row = 0; row < model.RowCount(); ++row) {
            if (model.RowLoading(row))
                return false;
        }
        return true;
    }
    // Lists the folder and drains until its rows are in the model.
    bool List(ExplorerFileListing& listing, const std::filesystem::path& folder)
    {
        listing.FillFileList(folder);
        // Returns as soon as the rows are in, with their headers still to come.
        return DrainUntil(listing, [&] { return !listing.ListingPending(); }, [] {});
    }
};

TEST_F(ExplorerListingTest, EmptyOrUnreadableFolderStartsNoLoader)
{
    test::TempDir dir;
    const auto closed = dir.Path() / "closed";
    dir.WriteFile("closed/a.nc", "O1\n");
    // Closed after its file was written, so the folder does hold something that the listing cannot
    // see.
    std::filesystem::permissions(closed, std::filesystem::perms::none);
    dir.WriteFile("empty/.keep", "");
    // Writing and removing a file leaves the empty folder behind.
    std::filesystem::remove(dir.Path() / "empty/.keep");
    ExplorerFileListing listing(model, post, 8);
    for (const auto& folder : {dir.Path() / "empty", dir.Path() / "missing", std::filesystem::path(), closed}) {
        if (folder == closed && ::geteuid() == 0)
            continue;  // root reads it anyway
        ASSERT_TRUE(List(listing, folder));
        EXPECT_EQ(listing.LoaderCount(), 0u);
        EXPECT_EQ(model.RowCount(), 0);
        EXPECT_EQ(model.ColumnCount(), 6);
    }
    // A folder without access rights cannot be emptied, so they are given back before the test
    // ends.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
}

TEST_F(ExplorerListingTest, OptionsApplyAtTheNextListing)
{
    test::TempDir dir;
    dir.WriteFile("a.nc", std::string(1000, '\n'));
    ExplorerFileListing listing(model, post, 8);
    ASSERT_TRUE(List(listing, dir.Path()));
    EXPECT_EQ(model.ColumnCount(), 6);
    // Lists the current folder again by itself; no FillFileList call is needed.
    listing.ApplyExplorerOptions({false, ExplorerSizeUnit::SizeInMeters});
    EXPECT_EQ(model.ColumnCount(), 5);  // at once, before the rows arrive
    ASSERT_TRUE(DrainUntil(listing, [&] { return !listing.ListingPending(); }, [] {}));
    // With five columns the size moves from column 5 to column 4. 1000 bytes show as 2.54, which
    // is 0.00254 for each byte.
    EXPECT_EQ(ColumnTexts(model, 4), (std::vector<std::string>{"2.54"}));
    EXPECT_EQ(listing.CurrentFolder(), dir.Path());
}

// Suites named "...Threads" run again under ThreadSanitizer (tools/tsan.sh).
class ExplorerLoaderThreads : public ExplorerListingTest {};

TEST_F(ExplorerLoaderThreads, EveryHeaderArrivesAndBatchesEnd)
{
    test::TempDir dir;
    for (int i = 0; i < 20; ++i)
        dir.WriteFile(fmt::format("P{:02}.nc", i), fmt::format("%\nO{} (PART {})\n(OP {})\n", 1000 + i, i, i));
    ExplorerFileListing listing(model, post, 8);
    ASSERT_TRUE(List(listing, dir.Path()));
    // 20 files on 8 threads make 20 / 8 = 2 rows a batch, hence 10 batches, the last with rows 18
    // and 19.
    EXPECT_EQ(listing.LastBatches().size(), 10u);
    EXPECT_EQ(listing.LastBatches().back(), (RowBatch{18, 19}));
    // Headers enter the model through a later drain, so even a loader that has already finished
    // has changed no cell yet.
    EXPECT_EQ(ColumnTexts(model, 1), std::vector<std::string>(20, "Loading..."));

    ASSERT_TRUE(DrainUntil(listing, [&] { return AllLoaded(listing); }, [] {}));
    EXPECT_EQ(ColumnTexts(model, 1)[7], "O1007");
    EXPECT_EQ(ColumnTexts(model, 2)[7], "PART 7");
    EXPECT_EQ(ColumnTexts(model, 3)[19], "OP 19");

    // Finished loaders are joined and dropped at the next listing.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    test::TempDir empty;
    // Listing an empty folder starts no loader, so repeated calls can only lower the count as the
    // old ones finish.
    while (listing.LoaderCount() != 0 && std::chrono::steady_clock::now() < deadline) {
        listing.FillFileList(empty.Path());
        if (listing.LoaderCount() != 0)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(listing.LoaderCount(), 0u);
}

// The comments run against the file names: P00.nc has T19 and P19.nc has T00. Two digits make text
// order equal number order.
TEST_F(ExplorerLoaderThreads, BatchEndsSortByTheMarkedColumn)
{
    test::TempDir dir;
    for (int i = 0; i < 20; ++i)
        dir.WriteFile(fmt::format("P{:02}.nc", i), fmt::format("O{} (T{:02})\n", i, 19 - i));
    ExplorerFileListing listing(model, post, 8);
    ASSERT_TRUE(List(listing, dir.Path()));
    // All comments are equal at this moment, so the click cannot produce the final order. It marks
    // the column, and the sorting as batches end must do the rest.
    model.OnColumnClick(2);  // by comment, while every comment is "Loading..."
    ASSERT_TRUE(DrainUntil(listing, [&] { return AllLoaded(listing); }, [] {}));
    const auto comments = ColumnTexts(model, 2);
    EXPECT_TRUE(std::is_sorted(comments.begin(), comments.end())) << comments.front();
    // P19.nc started in the last row and reaches the first through its comment T00.
    EXPECT_EQ(model.RowOf("P19.nc"), 0);
}

// Both folders use the same file names, so a late header from the old folder would find a row of
// that name in the new one. Telling the listings apart by name is not enough; headers of a
// replaced listing have to be dropped.
TEST_F(ExplorerLoaderThreads, FolderSwitchedMidLoadNeverShowsAnOldHeader)
{
    test::TempDir old_folder;
    test::TempDir new_folder;
    for (int i = 0; i < 16; ++i) {
        old_folder.WriteFile(fmt::format("P{}.nc", i), "O1 (OLD)\n");
        new_folder.WriteFile(fmt::format("P{}.nc", i), "O2 (NEW)\n");
    }
    ExplorerFileListing listing(model, post, 4);
    ASSERT_TRUE(List(listing, old_folder.Path()));
    listing.FillFileList(new_folder.Path());
    EXPECT_EQ(model.RowCount(), 0);  // the old rows go at once
    // Checked after every drain, since an old header could show briefly and then be overwritten by
    // the new one.
    ASSERT_TRUE(DrainUntil(listing, [&] { return !listing.ListingPending(); }, [&] {
        const auto texts = ColumnTexts(model, 2);
        ASSERT_EQ(std::count(texts.begin(), texts.end(), "OLD"), 0);
    }));
    EXPECT_EQ(ColumnTexts(model, 2), std::vector<std::string>(16, "Loading..."));

    // The old loaders stop early or deliver to no avail; the new ones deliver all.
    ASSERT_TRUE(DrainUntil(listing, [&] { return AllLoaded(listing); }, [&] {
        const auto texts = ColumnTexts(model, 2);
        ASSERT_EQ(std::count(texts.begin(), texts.end(), "OLD"), 0);
    }));
    EXPECT_EQ(ColumnTexts(model, 2), std::vector<std::string>(16, "NEW"));
}

// A lost hand-over (a drain that is never queued again, a loader that ends
// without delivering) leaves rows showing "Loading..." for ever. Many small
// listings in a row, on every thread count, some replaced mid-load, widen
// the windows such a race needs.
TEST_F(ExplorerLoaderThreads, EveryListingLeavesLoadingOnEveryThreadCount)
{
    test::TempDir dir;
    std::vector<std::filesystem::path> folders;
    // The sizes lie below, at and above the thread counts, with and without a remainder in the
    // last batch.
    for (int files : {1, 2, 3, 7, 9, 16, 17, 33}) {
        folders.push_back(dir.Path() / fmt::format("f{}", files));
        for (int i = 0; i < files; ++i)
            dir.WriteFile(fmt::format("f{}/P{:02}.nc", files, i), fmt::format("O{} (C{})\n", i, i));
    }
    dir.WriteFile("f3/unreadable.nc", "O9 (X)\n");
    // Its header cannot be read without root rights, yet its row must leave "Loading..." like the
    // others.
    std::filesystem::permissions(dir.Path() / "f3/unreadable.nc", std::filesystem::perms::none);
    for (unsigned threads = 1; threads <= 8; ++threads) {
        ExplorerFileListing listing(model, post, threads);
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < folders.size(); ++i) {
                // Every third listing is preceded by one of the next folder, replaced before any
                // drain. Adding the round shifts the choice: folders 0, 3 and 6 in round 0, then 2
                // and 5 in round 1. The modulo lets the last folder take the first as its
                // neighbour.
                if ((i + round) % 3 == 0)
                    listing.FillFileList(folders[(i + 1) % folders.size()]);  // replaced at once
                listing.FillFileList(folders[i]);
                ASSERT_TRUE(DrainUntil(listing, [&] { return AllLoaded(listing); }, [] {}))
                    << threads << " threads, " << folders[i].filename() << ", round " << round;
            }
        }
    }
    std::filesystem::permissions(dir.Path() / "f3/unreadable.nc", std::filesystem::perms::owner_all);
}

TEST_F(ExplorerLoaderThreads, DestroyedMidLoadJoinsEveryLoader)
{
    test::TempDir dir;
    // 400 files on 8 threads give 50 rows a batch, enough work for loaders to be still busy when
    // the next listing starts.
    for (int i = 0; i < 400; ++i)
        dir.WriteFile(fmt::format("P{:03}.nc", i), fmt::format("O{} (A)\n", i));
    for (int round = 0; round < 10; ++round) {
        auto listing = std::make_unique<ExplorerFileListing>(
model, post, 8);
        ASSERT_TRUE(List(*listing, dir.Path()));
        ASSERT_TRUE(List(*listing, dir.Path()));  // two generations of loaders at once
        listing->FillFileList(dir.Path());        // and a listing thread
        // The threads use the poster, which belongs to the fixture, so none may be running once
        // this returns. No drain happens meanwhile: a loader that waited for one would block the
        // join for ever.
        listing.reset();                          // must return: joins without a deadlock
    }
}

}  // namespace
}  // namespace ovra
