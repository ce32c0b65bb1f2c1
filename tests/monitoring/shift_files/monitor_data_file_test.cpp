/*
 * Checks both directions between MonitorData file names and machine references: splitting a name
 * into group, channel and index, and finding or building the name for a reference in a folder. The
 * two are not inverse for a non-zero index.
 */
#include "monitoring/shift_files/monitor_data_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

namespace fs = std::filesystem;

MonitorDataFileRef Ref(unsigned group, unsigned channel, std::int32_t index = 0)
{
    MonitorDataFileRef reference;
    reference.machine = MachineSpecifier(0, group, channel);
    reference.index = index;
    return reference;
}

TEST(MonitorDataFile, SplitsFileNames)
{
    // After the prefix comes the group as a hex digit of either case, then the channel digit, then
    // the index: "F7 +2" gives 15, 7 and 2. A name that does not fit gives an empty reference, as
    // with z for the group or an index too large.
    const struct {
        const char* path;
        MonitorDataFileRef reference;
    } cases[] = {
        {"MonitorDataa3", Ref(10, 3)},
        {"/srv/_TMP/MonitorDataa3.SYS", Ref(10, 3)},
        {"C:\\OvraDNC\\_TMP\\MonitorDataF7 +2.SYS", Ref(15, 7, 2)},
        {"MonitorDataa31.SYS", Ref(10, 3, 1)},  // suffix n: index n, though the writer puts index - 1
        {"MonitorData38", Ref(3, 255)},         // channel 8: kept as the invalid channel
        {"MonitorData00.SYS_", Ref(0, 0)},
        {"OtherData12", {}},
        {"monitordataa3.SYS", {}},  // the prefix in exactly this case
        {"MonitorDataa", {}},
        {"MonitorDataz3", {}},
        {"MonitorDataax", {}},
        {"MonitorDataa3x.SYS", {}},
        {"MonitorDataa399999999999", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const MonitorDataFileRef reference = SplitMonitorDataFileName(c.path);
        EXPECT_EQ(reference, c.reference) << c.path;
        EXPECT_TRUE(reference.path.empty()) << c.path;
    }
    EXPECT_TRUE(SplitMonitorDataFileName("MonitorData38").machine.IsInvalid());
}

TEST(MonitorDataFile, NamesInTheFolderInAnyCase)
{
    test::TempDir dir;
    // With no such file in the folder the name is built: index 0 adds no suffix, index 2 adds 1,
    // which would read back as index 1.
    EXPECT_EQ(MonitorDataFileName(Ref(10, 3), dir.Path()), dir.Path() / "MonitorDataa3.SYS");
    EXPECT_EQ(MonitorDataFileName(Ref(10, 3, 2), dir.Path()), dir.Path() / "MonitorDataa31.SYS");
    EXPECT_EQ(MonitorDataFileName(Ref(0, 7, 1), dir.Path()), dir.Path() / "MonitorData070.SYS");

    // Once the file exists in another case, its real name is returned instead.
    const fs::path written = dir.WriteFile("MONITORDATAA3.sys", "");
    EXPECT_EQ(MonitorDataFileName(Ref(10, 3), dir.Path()), written);

    const MonitorDataFileRef made(MachineSpecifier(0, 10, 3), dir.Path());
    EXPECT_EQ(made.machine, MachineSpecifier(0, 10, 3));
    EXPECT_EQ(made.index, 0);
    EXPECT_EQ(made.path, written);
}

}  // namespace
}  // namespace ovra
