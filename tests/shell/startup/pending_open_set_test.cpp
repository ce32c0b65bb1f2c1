#include "shell/startup/pending_open_set.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace ovra {
namespace {

TEST(PendingOpenSet, KeepsEachNameOnceInOrderUntilTaken)
{
    PendingOpenSet pending;
    int added = 0;
    pending.SetAddedHook([&] { ++added; });

    pending.Add("/p/b.nc");
    pending.Add("/p/a.nc");
    pending.Add("/p/b.nc");
    EXPECT_EQ(added, 3);
    EXPECT_EQ(pending.TakeAll(), (std::set<std::string>{"/p/a.nc", "/p/b.nc"}));
    EXPECT_TRUE(pending.Empty());
    EXPECT_TRUE(pending.TakeAll().empty());
}

// "COMMAND.TXT" repeats what the starts handed over: a name added once in
// the run is not added again that way, even after it was taken and opened.
TEST(PendingOpenSet, AddIfNewLeavesOutNamesTheRunHadBefore)
{
    PendingOpenSet pending;
    int added = 0;
    pending.SetAddedHook([&] { ++added; });

    pending.Add("/p/handed.nc");
    EXPECT_EQ(pending.TakeAll(), (std::set<std::string>{"/p/handed.nc"}));
    pending.AddIfNew("/p/handed.nc");
    pending.AddIfNew("/p/early.nc");  // a start before the first one listened
    EXPECT_EQ(added, 2);
    EXPECT_EQ(pending.TakeAll(), (std::set<std::string>{"/p/early.nc"}));
    pending.Add("/p/handed.nc");  // dropped or handed over again: opens again
    EXPECT_EQ(pending.TakeAll(), (std::set<std::string>{"/p/handed.nc"}));
}

// Only what can be read at once opens: a FIFO would block the UI thread
// until some writer came along.
TEST(PendingOpenSet, OnlyRegularFilesAreOpened)
{
    test::TempDir dir;
    const auto program = dir.WriteFile("O1000.NC", "%\n");
    std::filesystem::create_directory(dir.Path() / "folder");
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(program, dir.Path() / "link.nc");
    std::filesystem::create_symlink(dir.Path() / "fifo", dir.Path() / "link-to-fifo");
    std::filesystem::create_symlink(dir.Path() / "gone.nc", dir.Path() / "dangling.nc");

    struct Case {
        std::string name;
        bool opens;
    };
    const Case cases[] = {
        {program.string(), true},
        {(dir.Path() / "link.nc").string(), true},
        {(dir.Path() / "folder").string(), false},
        {(dir.Path() / "fifo").string(), false},
        {(dir.Path() / "link-to-fifo").string(), false},
        {(dir.Path() / "dangling.nc").string(), false},
        {(dir.Path() / "missing.nc").string(), false},
        {"/dev/null", false},
        {program.string() + std::string(1, '\0') + "junk", false},  // not the file before the NUL
        {"", false},
    };
    for (const Case& c : cases) {
        const auto path = OpenablePendingPath(c.name);
        EXPECT_EQ(path.has_value(), c.opens) << c.name;
        if (path) {
            EXPECT_EQ(path->string(), c.name);
        }
    }
}

}  // namespace
}  // namespace ovra
