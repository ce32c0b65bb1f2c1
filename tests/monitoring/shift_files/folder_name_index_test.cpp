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

// One pass looks at a folder once: what it listed then is its answer for the
// rest of the pass, without a further call, even when the folder goes away.
TEST(FolderListingPass, LooksAtEachFolderOncePerPass)
{
    test::TempDir dir;
    const fs::path base = fs::weakly_canonical(dir.Path()) / "_MONITORING";
    const fs::path month = base / "2024-03";
    dir.WriteFile("_MONITORING/2024-03/mar05_a.mon", "");
    AgeFolder(month);
    {
        FolderListingPass pass;
        EXPECT_EQ(pass.FindInside(base, "2024-03", "Mar05_A.MON"), month / "mar05_a.mon");
        fs::rename(month, base / "moved");
        EXPECT_EQ(pass.FindInside(base, "2024-03", "Mar05_A.MON"), month / "mar05_a.mon");
        EXPECT_EQ(pass.FindInside(base, "2024-03", "Mar05_B.MON"), std::nullopt);
        EXPECT_EQ(pass.FindInside(base, "2024-04", "Apr01_A.MON"), std::nullopt);
    }
    {
        FolderListingPass pass;
        EXPECT_EQ(pass.FindInside(base, "2024-03", "Mar05_A.MON"), std::nullopt) << "the next pass looks again";
        fs::rename(base / "moved", month);
        EXPECT_EQ(pass.FindInside(base, "2024-03", "Mar05_A.MON"), std::nullopt) << "missing for the rest of the pass";
    }
    dir.WriteFile("_MONITORING/2024-03/Mar05_A.MON", "");  // the exact name before the folded one
    FolderListingPass pass;
    EXPECT_EQ(pass.FindInside(base, "2024-03", "Mar05_A.MON"), month / "Mar05_A.MON");
    EXPECT_EQ(pass.FindInside(base, "2024-03", "mar05_a.mon"), month / "mar05_a.mon");
    EXPECT_EQ(pass.FindInside(base, "2024-03", "MAR05_A.MON"), month / "Mar05_A.MON");
}

// Nothing leads out of the base: not the sub-folder, not a listed link; a
// link that stays inside opens where it leads.
TEST(FolderListingPass, LinksOutOfTheBaseAreNotFound)
{
    test::TempDir dir;
    const fs::path root = fs::weakly_canonical(dir.Path());
    const fs::path base = root / "_MONITORING";
    dir.WriteFile("elsewhere/Mar05_A.MON", "x");
    dir.WriteFile("_MONITORING/inside.MON", "x");
    fs::create_directory_symlink(root / "elsewhere", base / "2024-03");
    fs::create_directories(base / "2024-04");
    fs::create_symlink(root / "elsewhere" / "Mar05_A.MON", base / "2024-04" / "Apr01_A.MON");
    fs::create_symlink(base / "inside.MON", base / "2024-04" / "Apr01_B.MON");

    FolderListingPass pass;
    EXPECT_EQ(pass.FindInside(base, "2024-03", "Mar05_A.MON"), std::nullopt);
    EXPECT_EQ(pass.FindInside(base, "2024-04", "apr01_a.mon"), std::nullopt);
    EXPECT_EQ(pass.FindInside(base, "2024-04", "Apr01_B.MON"), base / "inside.MON");
    EXPECT_EQ(pass.FindInside(base, "..", "elsewhere"), std::nullopt);
    EXPECT_EQ(pass.FindInside({}, "2024-04", "Apr01_B.MON"), std::nullopt);
}

}  // namespace
}  // namespace ovra
