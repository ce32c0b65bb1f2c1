#include "machines/config/server_folders.h"

#include "foundation/app_path_configuration.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(ServerFolders, InstallFolderOrTheFallbackFoundInAnyCase)
{
    TempDir dir;
    fs::create_directory(dir.Path() / "prog");
    AppPathConfiguration paths(dir.Path() / "prog");
    const fs::path server_a = dir.Path() / "a";
    const fs::path server_b = dir.Path() / "b";
    fs::create_directories(server_a / "_monitoring");
    fs::create_directories(server_a / "_Tmp");
    fs::create_directories(server_b / "_MONITORING");
    paths.SetServers({{server_a, {}, 80}, {server_b, {}, 80}, {"", {}, 80}});

    // The server wrote its folders in its own case; an exact name wins.
    EXPECT_EQ(ServerMonitoringFolder(paths, 0), server_a / "_monitoring");
    EXPECT_EQ(ServerMonitoringFolder(paths, 1), server_b / "_MONITORING");
    EXPECT_EQ(ServerTmpFolder(paths, 0), server_a / "_Tmp");
    EXPECT_EQ(ServerTmpFolder(paths, 1), server_b / "_TMP");  // missing: the name to fail on

    // No such server, or an entry without a folder: never the working folder.
    const fs::path sibling_monitoring = dir.Path() / "_OvraDNC" / "_MONITORING";
    EXPECT_EQ(ServerMonitoringFolder(paths, 2), sibling_monitoring);
    EXPECT_EQ(ServerMonitoringFolder(paths, 3), sibling_monitoring);
    EXPECT_EQ(ServerTmpFolder(paths, 2), paths.GetTmpFolder());
    EXPECT_EQ(ServerTmpFolder(paths, 3), paths.GetTmpFolder());
}

}  // namespace
}  // namespace ovra
