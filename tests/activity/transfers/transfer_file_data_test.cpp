/*
 * Checks how ResolveTransferFilePath forms a path below the download folder from a transfer's name
 * and sub-folder, and how DataPath, HasPath and HasData read the outcome. A folder setting with a
 * drive letter is mapped onto a temporary directory, so lookups meet real files. A path already
 * given or a temporary file held wins over the lookup.
 */
#include "activity/transfers/transfer_file_data.h"
#include "tests/support/scoped_path_map.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace ovra {
namespace {

namespace fs = std::filesystem;

class ResolveTransferFilePathTest : public ::testing::Test {
protected:
    ResolveTransferFilePathTest()
    {
        fs::create_directories(dir_.Path() / "DN");
        dnc_.download_folder = "X:\\DN";
        dnc_.transmit.text_11 = ".NC";
        dnc_.value_th = -1;
    }

    // Must stay above path_map_, which is built from its path: members are constructed in
    // declaration order.
    test::TempDir dir_;
    test::ScopedPathMap path_map_{dir_.Path()};
    DncConfiguration dnc_;
};

TEST_F(ResolveTransferFilePathTest, NameFoundInSubFolderOnlyWithOd)
{
    dir_.WriteFile("DN/SUB/1000.NC", "x");
    TransferFile file;
    file.name = "1000";
    // True means that a path was formed, not that the file exists.
    EXPECT_TRUE(ResolveTransferFilePath(dnc_, file));
    EXPECT_EQ(file.path, dir_.Path() / "DN" / "1000.NC");  // the first candidate, missing

    dnc_.flag_od = true;
    // A path left from the first call would be taken as given and the folder never searched.
    file.path.clear();
    EXPECT_TRUE(ResolveTransferFilePath(dnc_, file));
    EXPECT_EQ(file.path, dir_.Path() / "DN" / "SUB" / "1000.NC");
    EXPECT_EQ(DataPath(file), file.path);
}

TEST_F(ResolveTransferFilePathTest, PathOrTemporaryFileWins)
{
    TransferFile given;
    given.path = "/nowhere/P1.NC";
    EXPECT_TRUE(ResolveTransferFilePath(dnc_, given));  // never looked up
    EXPECT_EQ(given.path, fs::path("/nowhere/P1.NC"));

    TransferFile nothing;
    EXPECT_FALSE(ResolveTransferFilePath(dnc_, nothing));
    EXPECT_FALSE(HasData(nothing));

    TransferFile held;
    held.path = "/nowhere/P2.NC";
    held.file = MakeSharedTemporaryFile(OvraTemporaryFile(dir_.Path() / "tmp", false));
    EXPECT_TRUE(ResolveTransferFilePath(dnc_, held));
    EXPECT_EQ(DataPath(held), dir_.Path() / "tmp");
    EXPECT_TRUE(HasPath(held));

    // The last one goes down one folder and up two, so it ends outside.
    for (const char* hostile : {"../x", "/etc/passwd", "SUB/../../x"}) {
        TransferFile file;
        file.name = hostile;
        EXPECT_FALSE(ResolveTransferFilePath(dnc_, file)) << hostile;
        file.name = "P1";
        file.subFolder = hostile;
        EXPECT_FALSE(ResolveTransferFilePath(dnc_, file)) << hostile;
    }
}

}  // namespace
}  // namespace ovra
