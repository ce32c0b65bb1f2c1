/*
 * Checks how Windows server paths turn into local ones, first through a map parsed from
 * `prefix=local` entries separated by semicolons, then through the OVRADNC_PATHMAP variable behind
 * the folder getters and LocalServerPath. A path that no entry covers comes back empty rather than
 * unchanged, and LocalServerPath also logs it.
 */
#include "machines/config/server_path_map.h"

#include "machines/config/dnc_configuration.h"
#include "machines/log/logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovra {
namespace {

using ::testing::HasSubstr;

TEST(ServerPathMap, MapsPrefixesAtComponentBoundaries)
{
    // The shorter share stands before its `deep` subfolder, so taking the first match in entry
    // order would give /mnt/share/deep/x for the deep case.
    const ServerPathMap map =
        ServerPathMap::Parse("D:\\=/mnt/d;\\\\srv\\share=/mnt/share;\\\\srv\\share\\deep\\=/mnt/deep;E:=/e");
    const struct {
        std::string windows;
        std::string local;
    } cases[] = {
        {"D:\\DNC\\Down", "/mnt/d/DNC/Down"},
        {"d:/dnc\\Down", "/mnt/d/dnc/Down"},  // case and either separator, as Windows reads them
        {"D:\\", "/mnt/d"},
        {"D:", "/mnt/d"},
        {"D:DNC", ""},                              // drive-relative: not below the mapped root
        {"\\\\srv\\share\\progs\\A.NC", "/mnt/share/progs/A.NC"},
        {"\\\\SRV\\Share", "/mnt/share"},
        {"\\\\srv\\shared\\x", ""},                 // a longer share name is another share
        {"\\\\srv\\share\\deep\\x", "/mnt/deep/x"},  // the longest prefix wins
        {"E:\\x\\\\y", "/e/x//y"},
        {"F:\\DNC", ""},
        {"\\\\other\\share\\x", ""},
        {"\\DNC", ""},
        {"DNC\\Down", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.ToLocal(c.windows).string(), c.local) << c.windows;
}

TEST(ServerPathMap, SkipsMalformedEntries)
{
    // The first equals sign splits an entry, so the last one maps `G:` to `/g=1`; entries lacking
    // the sign, the prefix or the target are dropped.
    const ServerPathMap map = ServerPathMap::Parse(";novalue;=/nowhere;X:=;G:\\=/g=1;;");
    ASSERT_EQ(map.Mappings().size(), 1u);
    EXPECT_EQ(map.Mappings()[0].prefix, "G:");
    EXPECT_EQ(map.ToLocal("G:\\a").string(), "/g=1/a");
}

struct RecordingLogger : ILogger {
    std::vector<std::string> errors;
    void LogError(std::string_view message, std::string) override { errors.emplace_back(message); }
};

TEST(ServerPathMap, EnvironmentMapsTheConfigurationFoldersAndReportsUnmappedOnes)
{
    ::setenv("OVRADNC_PATHMAP", "D:\\=/mnt/d", 1);
    DncConfiguration d;
    d.download_folder = "D:\\DNC\\Down";
    d.upload_folder = "\\\\srv\\up";
    EXPECT_EQ(d.DownloadFolderPath().string(), "/mnt/d/DNC/Down");
    EXPECT_EQ(d.UploadFolderPath().string(), "");
    EXPECT_EQ(d.ThirdFolderPath().string(), "");

    RecordingLogger log;
    EXPECT_EQ(LocalServerPath("\\\\srv\\up", log, "DR: of MCH 3").string(), "");
    EXPECT_EQ(LocalServerPath("D:\\x", log, "DT:").string(), "/mnt/d/x");
    EXPECT_EQ(LocalServerPath("", log, "OR:").string(), "");
    // Stops the test on a wrong count, since errors[0] is read next; the mapped path and the empty
    // one log nothing.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_THAT(log.errors[0], HasSubstr("\"\\\\srv\\up\""));
    EXPECT_THAT(log.errors[0], HasSubstr("DR: of MCH 3"));

    ::unsetenv("OVRADNC_PATHMAP");
    // The same record now maps nothing, so the variable's value is not kept from the earlier
    // calls.
    EXPECT_EQ(d.DownloadFolderPath().string(), "");
}

}  // namespace
}  // namespace ovra
