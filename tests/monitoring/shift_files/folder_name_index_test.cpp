#include "monitoring/shift_files/folder_name_index.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// Sets a folder's modification time an hour back, so that its listing may be
// kept; returns that time.
timespec AgeFolder(const fs::path& folder)
{
    struct stat info {};
    EXPECT_EQ(::stat(folder.c_str(), &info), 0);
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec -= 3600;
    EXPECT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    return times[1];
}

void SetFolderTime(const fs::path& folder, timespec modified)
{
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    EXPECT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST(FolderNameIndex, FindsNamesInAnyCaseExactFirst)
{
    test::TempDir dir;
    EXPECT_EQ(FindFileNoCaseCached(dir.Path(), "a.MON"), std::nullopt);
    EXPECT_EQ(FindFileNoCaseCached(dir.Path() / "missing", "a.MON"), std::nullopt);
    EXPECT_EQ(FindFileNoCaseCached(dir.Path(), ""), std::nullopt);

    dir.WriteFile("mar05_a.mon", "");
    EXPECT_EQ(FindFileNoCaseCached(dir.Path(), "Mar05_A.MON"), dir.Path() / "mar05_a.mon");
    dir.WriteFile("MAR05_A.MON", "");  // byte-wise first of the two
    EXPECT_EQ(FindFileNoCaseCached(dir.Path(), "Mar05_a.mon"), dir.Path() / "MAR05_A.MON");
    dir.WriteFile("Mar05_A.MON", "");
    EXPECT_EQ(FindFileNoCaseCached(dir.Path(), "Mar05_A.MON"), dir.Path() / "Mar05_A.MON");
    EXPECT_EQ(FindFileNoCaseCached(dir.Path(), "Mar05_A.MO"), std::nullopt);
}

TEST(FolderNameIndex, ListingsLastUntilTheFolderChanges)
{
    test::TempDir dir;
    const fs::path folder = dir.Path() / "2024-03";
    dir.WriteFile("2024-03/mar05_a.mon", "");
    const timespec old = AgeFolder(folder);
    EXPECT_EQ(FindFileNoCaseCached(folder, "Mar05_A.MON"), folder / "mar05_a.mon");

    // A rename that leaves the folder's time as it was is not seen: the
    // listing was kept.
    fs::rename(folder / "mar05_a.mon", folder / "MAR05_A.mon");
    SetFolderTime(folder, old);
    EXPECT_EQ(FindFileNoCaseCached(folder, "Mar05_A.MON"), folder / "mar05_a.mon");

    // Any change of the time brings the new listing.
    fs::rename(folder / "MAR05_A.mon", folder / "mar05_A.MON");
    EXPECT_EQ(FindFileNoCaseCached(folder, "Mar05_A.MON"), folder / "mar05_A.MON");
    fs::remove(folder / "mar05_A.MON");
    EXPECT_EQ(FindFileNoCaseCached(folder, "Mar05_A.MON"), std::nullopt);

    // A listing taken right after a change is not kept, in case the file
    // system's clock is too coarse to show the next one.
    dir.WriteFile("2024-03/MAR05_B.MON", "");
    const timespec recent = [&] {
        struct stat info {};
        ::stat(folder.c_str(), &info);
        return info.st_mtim;
    }();
    EXPECT_EQ(FindFileNoCaseCached(folder, "mar05_b.mon"), folder / "MAR05_B.MON");
    fs::rename(folder / "MAR05_B.MON", folder / "Mar05_b.mon");
    SetFolderTime(folder, recent);
    EXPECT_EQ(FindFileNoCaseCached(folder, "mar05_b.mon"), folder / "Mar05_b.mon");
}

}  // namespace
}  // namespace ovra
