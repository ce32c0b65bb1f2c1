/*
 * Opens files by path through OpenStdioFile in a temporary folder, with a non-ASCII name among
 * them, and expects null when opening fails.
 */
#include "foundation/stdio_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(OpenStdioFile, ReadsAnExistingFileWhoseNameCameAsUtf16)
{
    test::TempDir dir;
    dir.WriteFile("PRÖG 1.NC", "O1000\r\n");
    const std::u16string wide = (dir.Path() / "PRÖG 1.NC").u16string();

    const StdioFileHandle file = OpenStdioFile(std::filesystem::path(wide), "rb");
    ASSERT_NE(file, nullptr);
    // Filled with zeros because fread adds none: the seven bytes read need a terminator for the
    // string comparison.
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file.get()), 7u);
    EXPECT_STREQ(buffer, "O1000\r\n");
}

TEST(OpenStdioFile, MissingFileGivesNull)
{
    test::TempDir dir;
    EXPECT_EQ(OpenStdioFile(dir.Path() / "missing.nc", "rb"), nullptr);
    EXPECT_EQ(OpenStdioFile(dir.Path(), "wb"), nullptr);  // a folder cannot be written as a file
}

}  // namespace
}  // namespace ovra
