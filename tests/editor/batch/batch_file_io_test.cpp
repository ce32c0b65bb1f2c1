#include "editor/batch/batch_file_io.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Another program changes the file between our read and our commit: its
// change must survive, and our temporary file must go.
TEST(BatchTempFileCommit, NeverOverwritesAProgramChangedSinceItWasRead)
{
    const struct {
        const char* what;
        std::function<void(const fs::path&)> change;
        std::errc error;
        const char* left;  // the program's content afterwards; null when it is gone
    } cases[] = {
        {"appended to", [](const fs::path& p) { std::ofstream(p, std::ios::app) << "N3\n"; },
         std::errc::device_or_resource_busy, "N1\nN2\nN3\n"},
        {"replaced by another file",
         [](const fs::path& p) {
             std::ofstream(p.native() + ".new") << "NEW\n";
             fs::rename(p.native() + ".new", p);
         },
         std::errc::device_or_resource_busy, "NEW\n"},
        {"deleted", [](const fs::path& p) { fs::remove(p); }, std::errc::no_such_file_or_directory, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir.WriteFile("O1.NC", "N1\nN2\n");
        BatchInputFile input;
        ASSERT_FALSE(input.Open(file));
        BatchTempFile temp;
        ASSERT_FALSE(temp.Create(file));
        RewriteProgram(BatchNcOperation::EobCleanup, input.Stream(), {}, temp);
        input.Close();
        ASSERT_FALSE(temp.Finish(input.Opened()));

        c.change(file);
        EXPECT_EQ(temp.CommitOver(file, input.Opened()), std::make_error_code(c.error)) << c.what;

        if (c.left != nullptr) {
            EXPECT_EQ(TempDir::ReadFile(file), c.left) << c.what;
        }
        EXPECT_FALSE(fs::exists(temp.Path())) << c.what;
        EXPECT_FALSE(fs::exists(file.native() + ".tmp")) << c.what;
    }
}

TEST(BatchInputFile, ReportsAReadErrorApartFromTheEnd)
{
    TempDir dir;
    BatchInputFile input;
    // A folder opens, but reading it fails: that must not look like an empty program.
    ASSERT_EQ(input.Open(dir.Path()), std::make_error_code(std::errc::is_a_directory));

    const fs::path file = dir.WriteFile("O1.NC", "N1");
    ASSERT_FALSE(input.Open(file));
    std::string all((std::istreambuf_iterator<char>(input.Stream())), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "N1");
    EXPECT_FALSE(input.ReadError());
}

}  // namespace
}  // namespace ovra
