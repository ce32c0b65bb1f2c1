/*
 * Checks how SingleInstance decides between first and second start, and where the hand-over socket
 * may live. Acquire claims a lock file in the program folder, and the destructor of the first
 * instance gives it up again. The socket path is known before Acquire and depends on the program
 * folder; it lies in the given runtime folder if that is private, else in a private folder under
 * the temporary one. If neither will do, the path is empty.
 */
#include "shell/startup/single_instance.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace ovra {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest()
    {
        std::filesystem::create_directories(run_);
        std::filesystem::permissions(run_, std::filesystem::perms::owner_all);
    }

    SingleInstance Make(const std::filesystem::path& program_folder) const
    {
        return SingleInstance(program_folder, "ovradnclt", run_);
    }

    test::TempDir dir_;
    std::filesystem::path run_ = dir_.Path() / "run";
};

TEST_F(SingleInstanceTest, OneFirstInstancePerProgramFolderAndUser)
{
    const auto station = dir_.Path() / "station";
    std::filesystem::create_directories(station);
    const std::string uid = std::to_string(::geteuid());

    // Held by pointer so that the test can end this instance midway with reset.
    auto first = std::make_unique<SingleInstance>(station, "ovradnclt", run_);
    ASSERT_EQ(first->Acquire(), InstanceRole::First);
    EXPECT_EQ(first->LockFilePath(), station / ("ovradnclt-" + uid + ".lock"));
    EXPECT_TRUE(std::filesystem::exists(first->LockFilePath()));
    EXPECT_EQ(first->SocketPath().parent_path(), run_);
    // Tests for a prefix: the rest of the name is left open here, but it must differ between
    // program folders, as checked below.
    EXPECT_EQ(first->SocketPath().filename().string().rfind("ovradnclt-" + uid + "-", 0), 0u);

    SingleInstance second = Make(station);
    EXPECT_EQ(second.Acquire(), InstanceRole::Second);
    EXPECT_EQ(second.SocketPath(), first->SocketPath());

    const auto elsewhere = dir_.Path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    SingleInstance other = Make(elsewhere);
    EXPECT_EQ(other.Acquire(), InstanceRole::First) << "another program folder runs side by side";
    EXPECT_NE(other.SocketPath(), first->SocketPath());

    // Destroying the first instance removes its lock file. The second is still alive at this point
    // but holds nothing, so the next start becomes first.
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(station / ("ovradnclt-" + uid + ".lock")));
    SingleInstance next = Make(station);
    EXPECT_EQ(next.Acquire(), InstanceRole::First);
}

TEST_F(SingleInstanceTest, FirstInstanceClearsASocketLeftBehind)
{
    const auto station = dir_.Path() / "station";
    std::filesystem::create_directories(station);
    SingleInstance instance = Make(station);
    ASSERT_FALSE(instance.SocketPath().empty());
    // A plain file stands in for the leftover socket; Acquire has to clear whatever has that name
    // before a listener can use it.
    std::ofstream(instance.SocketPath()).put('x');
    ASSERT_TRUE(std::filesystem::exists(instance.SocketPath()));

    ASSERT_EQ(instance.Acquire(), InstanceRole::First);
    EXPECT_FALSE(std::filesystem::exists(instance.SocketPath()));
}

TEST_F(SingleInstanceTest, LockFileThatCannotBeMadeRunsWithoutHandOver)
{
    // A program folder where no file can be made (root may write anywhere,
    // but not into a folder that is not there).
    SingleInstance instance = Make(dir_.Path() / "not there");
    EXPECT_EQ(instance.Acquire(), InstanceRole::FirstWithoutListener);
    SingleInstance again = Make(dir_.Path() / "not there");
    // Both get this role, since without a lock file neither can tell that the other is there.
    EXPECT_EQ(again.Acquire(), InstanceRole::FirstWithoutListener);
}

TEST_F(SingleInstanceTest, OnlyAFolderOfTheUserAloneHoldsTheSocket)
{
    const auto folder = [&](const char* name, std::filesystem::perms perms) {
        const auto path = dir_.Path() / name;
        std::filesystem::create_directory(path);
        // Set after creation because the umask does not affect an explicit change of permissions.
        std::filesystem::permissions(path, perms);
        return path;
    };
    using std::filesystem::perms;
    std::filesystem::create_directory_symlink(run_, dir_.Path() / "link");
    dir_.WriteFile("file", "");

    struct Case {
        std::filesystem::path folder;
        bool is_private;
    };
    // One extra bit is enough for a refusal: "group" is 0710, which adds just the group's right to
    // enter. The link is refused although its target run_ passes by itself.
    const Case cases[] = {
        {run_, true},
        {folder("open", perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec),
         false},
        {folder("group", perms::owner_all | perms::group_exec), false},
        {dir_.Path() / "link", false},  // whoever owns the link's target, the link may change
        {dir_.Path() / "file", false},
        {dir_.Path() / "missing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPrivateFolder(c.folder), c.is_private) << c.folder;

    // Mode 0700 as for run_, so here the owner alone decides. Without root the chown fails and the
    // check is skipped.
    const auto foreign = folder("foreign", perms::owner_all);
    if (::chown(foreign.c_str(), 65534, 65534) == 0) {  // only root may give a folder away
        EXPECT_FALSE(IsPrivateFolder(foreign));
    }
}

TEST_F(SingleInstanceTest, SocketFallsBackToAPrivateFolderOfItsOwn)
{
    // The temporary folder is this test's, so the fallback lands in it.
    const auto temp = dir_.Path() / "tmp";
    std::filesystem::create_directory(temp);
    const char* previous = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the text getenv points to.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("TMPDIR", temp.c_str(), 1);

    const auto open = dir_.Path() / "open";
    std::filesystem::create_directory(open);
    // Open to all, so it is not private and the socket has to go elsewhere.
    std::filesystem::permissions(open, std::filesystem::perms::all);
    // Neither this file nor its folder exists: the socket path is worked out from the lock file's
    // name alone.
    const auto lock = dir_.Path() / "station" / "ovradnclt-0.lock";
    const auto socket = HandOverSocketPath(lock, "ovradnclt", open);
    const auto own = temp / ("ovradnclt-" + std::to_string(::geteuid()));
    EXPECT_EQ(socket.parent_path(), own);
    EXPECT_TRUE(IsPrivateFolder(own));
    // The first call created the fallback folder; the second finds it there and must accept it.
    EXPECT_EQ(HandOverSocketPath(lock, "ovradnclt", open), socket) << "the same name every time";

    // A fallback folder that others may enter is not used.
    std::filesystem::permissions(own, std::filesystem::perms::all);
    EXPECT_TRUE(HandOverSocketPath(lock, "ovradnclt", open).empty());

    // The checks above are EXPECTs, so this is reached even after one fails. The old pointer is
    // just compared with null, to tell an unset variable from an empty one.
    if (previous != nullptr)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace ovra
