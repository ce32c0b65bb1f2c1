/*
 * Checks how a start's arguments become lines in the command file and the drop-in file. Arguments
 * are first made absolute or dropped, then either appended, one to a line, or reduced to the first
 * file name, which replaces the drop-in file's content. As each line is one name, an argument that
 * would not read back as itself must not be written.
 */
#include "shell/startup/command_line.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using Arguments = std::vector<std::string>;

TEST(StartArguments, FileNamesBecomeAbsoluteAgainstTheStartingFolder)
{
    struct Case {
        std::string argument;
        // Empty when the argument is dropped.
        Arguments kept;
    };
    // The folder is put in front as plain text: "../O3000.NC" keeps its dots and is not resolved.
    const Case cases[] = {
        {"O1000.NC", {"/shop/work/O1000.NC"}},
        {"sub/O2000.NC", {"/shop/work/sub/O2000.NC"}},
        {"../O3000.NC", {"/shop/work/../O3000.NC"}},
        {"/programs/O4000.NC", {"/programs/O4000.NC"}},
        {"-minimized", {"-minimized"}},  // an option stays as it is
        {"two\nnames", {}},              // would read back as two names
        {"ends in\r", {}},               // would read back without its last character
        {"", {}},
        {"Fr\xe4sen.nc", {"/shop/work/Fr\xe4sen.nc"}},  // not UTF-8: the file system's bytes, kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartArguments(Arguments{c.argument}, "/shop/work"), c.kept) << c.argument;
}

TEST(StartArguments, TheFirstFileArgumentIsTheOneHandedOver)
{
    // Options are passed over, and a second file name is ignored.
    EXPECT_EQ(FirstFileArgument(Arguments{"-a", "/p/one.nc", "/p/two.nc"}), "/p/one.nc");
    EXPECT_EQ(FirstFileArgument(Arguments{"-a", "-b"}), std::nullopt);
    EXPECT_EQ(FirstFileArgument(Arguments{}), std::nullopt);
}

TEST(CommandFile, EveryStartAppendsItsArgumentsAndAStartWithoutAnyChangesNothing)
{
    test::TempDir dir;
    const auto file = dir.Path() / "COMMAND.TXT";

    ASSERT_TRUE(AppendCommandFile(file, Arguments{}));
    EXPECT_TRUE(std::filesystem::exists(file)) << "created when missing";
    EXPECT_EQ(test::TempDir::ReadFile(file), "");

    // Options are written to the file along with names, in the order given.
    ASSERT_TRUE(AppendCommandFile(file, Arguments{"/p/a.nc", "-x"}));
    ASSERT_TRUE(AppendCommandFile(file, Arguments{}));
    ASSERT_TRUE(AppendCommandFile(file, Arguments{"/p/b.nc"}));
    EXPECT_EQ(test::TempDir::ReadFile(file), "/p/a.nc\n-x\n/p/b.nc\n");
}

TEST(CommandFile, DropInFileIsReplaced)
{
    test::TempDir dir;
    const auto file = dir.WriteFile("DROPIN.TXT", "/p/old.nc\n/p/older.nc\n");
    // Both old lines must go, or the station would open them together with the new file.
    ASSERT_TRUE(WriteDropInFile(file, "/p/new.nc"));
    EXPECT_EQ(test::TempDir::ReadFile(file), "/p/new.nc\n");
}

TEST(CommandFile, FilesThatCannotBeWrittenAreSkipped)
{
    test::TempDir dir;
    // A folder in the file's place cannot be written, not even by root.
    std::filesystem::create_directories(dir.Path() / "COMMAND.TXT" / "x");
    EXPECT_FALSE(AppendCommandFile(dir.Path() / "COMMAND.TXT", Arguments{"/p/a.nc"}));
    EXPECT_FALSE(WriteDropInFile(dir.Path() / "COMMAND.TXT", "/p/a.nc"));
    // A missing parent folder is not created, and the call reports failure even with nothing to
    // append.
    EXPECT_FALSE(AppendCommandFile(dir.Path() / "missing" / "COMMAND.TXT", Arguments{}));
}

}  // namespace
}  // namespace ovra
