/*
 * Exercises the file helpers on real folders, links and files, since their results depend on what
 * is on disk. Case-blind look-up turns a requested name into the one stored in a folder. The
 * containment checks decide whether a path stays below a base once links and dots are resolved.
 * The move tests cover both a rename within one file system and a copy between two, and neither
 * may overwrite an existing target.
 */
#include "foundation/find_file_no_case.h"
#include "foundation/move_file_no_replace.h"
#include "foundation/path_containment.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(FindFileNoCase, ExactNameFirstThenAFoldedMatch)
{
    TempDir dir;
    dir.WriteFile("OVRACONF.SYS", "upper");
    // Three spellings of one name sit side by side, which needs a case-sensitive file system.
    dir.WriteFile("ComConf.sys", "exact");
    dir.WriteFile("COMCONF.SYS", "other case");
    dir.WriteFile("comconf.SYS", "third case");
    fs::create_directory(dir.Path() / "Sub");

    // Only the upper-case file exists, so the result carries the spelling on disk and not the one
    // asked for.
    EXPECT_EQ(FindFileNoCase(dir.Path(), "OvraConf.sys"), dir.Path() / "OVRACONF.SYS");
    EXPECT_EQ(FindFileNoCase(dir.Path(), "ComConf.sys"), dir.Path() / "ComConf.sys");
    // Without an exact match the byte-wise first of several variants wins.
    EXPECT_EQ(FindFileNoCase(dir.Path(), "comconf.sys"), dir.Path() / "COMCONF.SYS");
    EXPECT_EQ(FindFileNoCase(dir.Path(), "sub"), dir.Path() / "Sub");
    EXPECT_EQ(FindFileNoCase(dir.Path(), "Missing.sys"), std::nullopt);
    EXPECT_EQ(FindFileNoCase(dir.Path(), ""), std::nullopt);
    EXPECT_EQ(FindFileNoCase(dir.Path() / "no-such-folder", "x"), std::nullopt);

    // Resolving differs from finding only when nothing matches: it then returns the folder joined
    // with the name as given, which suits a file about to be created.
    EXPECT_EQ(ResolveFileNoCase(dir.Path(), "ovraconf.sys"), dir.Path() / "OVRACONF.SYS");
    EXPECT_EQ(ResolveFileNoCase(dir.Path(), "New.sys"), dir.Path() / "New.sys");
}

TEST(FindFileNoCase, FindsADanglingLinkByItsExactName)
{
    TempDir dir;
    // The link's target does not exist, so a look-up that followed links would report the name as
    // missing.
    fs::create_symlink(dir.Path() / "gone", dir.Path() / "Link.sys");
    EXPECT_EQ(FindFileNoCase(dir.Path(), "Link.sys"), dir.Path() / "Link.sys");
    EXPECT_EQ(FindFileNoCase(dir.Path(), "LINK.SYS"), dir.Path() / "Link.sys");
}

TEST(JoinInsideFolder, RefusesEveryWayOut)
{
    TempDir dir;
    const fs::path base = dir.Path() / "programs";
    fs::create_directories(base / "Lathe");
    fs::create_directory(dir.Path() / "outside");
    // The name "escape" looks harmless as text; only resolving the link shows that it leads out of
    // the base.
    fs::create_symlink(dir.Path() / "outside", base / "escape");

    // Accepted paths need not exist: "Lathe/Sub/O1.NC" passes although only Lathe was created. The
    // "high bytes" literals are split because a hex escape would otherwise take in the following
    // "ce". The NUL case gives its length so that the text does not end at "a".
    const struct {
        const char* what;
        std::string relative;
        bool accepted;
        fs::path expected;  // below base
    } cases[] = {
        {"plain name", "O1234.NC", true, "O1234.NC"},
        {"backslash folders", "Lathe\\Sub\\O1.NC", true, "Lathe/Sub/O1.NC"},
        {"slash folders", "Lathe/O1.NC", true, "Lathe/O1.NC"},
        {"dots inside a name", "a..b", true, "a..b"},
        {"high bytes", "Pi\xC3\xA8" "ce", true, "Pi\xC3\xA8" "ce"},
        {"empty text", "", false, {}},
        {"parent", "..", false, {}},
        {"parent inside", "Lathe\\..\\..\\x", false, {}},
        {"dot", ".", false, {}},
        {"dot component", "Lathe/./x", false, {}},
        {"absolute slash", "/etc/passwd", false, {}},
        {"absolute backslash", "\\etc", false, {}},
        {"doubled separator", "Lathe//x", false, {}},
        {"trailing separator", "Lathe\\", false, {}},
        {"NUL", std::string("a\0b", 3), false, {}},
        {"line feed", "a\nb", false, {}},
        {"escape control", "a\x1B", false, {}},
        {"delete", "a\x7F", false, {}},
        {"through a link outside", "escape\\x", false, {}},
        {"the link itself", "escape", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto joined = JoinInsideFolder(base, c.relative);
        EXPECT_EQ(joined.has_value(), c.accepted);
        // The optional is read only when it holds a path; a wrong verdict has already been
        // reported above.
        if (joined && c.accepted) {
            EXPECT_EQ(*joined, base / c.expected);
        }
    }
}

TEST(JoinInsideFolder, BaseWrittenWithDotsOrTrailingSeparatorStillWorks)
{
    TempDir dir;
    fs::create_directory(dir.Path() / "base");
    // Appending "" adds a trailing separator to the base, which must not show up in the result.
    EXPECT_EQ(JoinInsideFolder(dir.Path() / "base" / "", "f"), dir.Path() / "base" / "f");
    // Paths compare component by component, so this also requires the ".." to be gone from the
    // returned path.
    EXPECT_EQ(JoinInsideFolder(dir.Path() / "base" / ".." / "base", "f"), dir.Path() / "base" / "f");
    EXPECT_EQ(JoinInsideFolder(fs::path(), "f"), std::nullopt);
    // A sibling whose name starts like the base is not inside it.
    fs::create_directory(dir.Path() / "base2");
    // The text of "base" is a prefix of "base2", so comparing plain strings would wrongly accept
    // this link.
    fs::create_symlink(dir.Path() / "base2", dir.Path() / "base" / "l");
    EXPECT_EQ(JoinInsideFolder(dir.Path() / "base", "l"), std::nullopt);
}

TEST(IsPathInsideFolder, StrictlyInsideAfterResolvingLinksAndDots)
{
    TempDir dir;
    const fs::path base = dir.Path() / "EPHEMERAL";
    fs::create_directory(base);
    // The link points to the parent of the base, so base/up/x really means x beside the base.
    fs::create_symlink(dir.Path(), base / "up");

    // The base itself does not count as inside, with or without a trailing separator. Files that
    // do not exist yet are judged too, as "file.tmp" shows.
    const struct {
        fs::path path;
        bool inside;
    } cases[] = {
        {base / "file.tmp", true},
        {base / "sub" / "deeper", true},
        {base, false},
        {base / "", false},
        {base / "sub" / ".." / "..", false},
        {base / "up" / "x", false},
        {dir.Path() / "EPHEMERAL2" / "x", false},
        {fs::path(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPathInsideFolder(base, c.path), c.inside) << c.path;
    EXPECT_FALSE(IsPathInsideFolder(fs::path(), base / "x"));
}

TEST(MoveFileNoReplace, MovesButNeverReplaces)
{
    TempDir dir;
    const auto source = dir.WriteFile("a.sys", "new");
    const auto existing = dir.WriteFile("b.sys", "kept");
    std::error_code ec;

    MoveFileNoReplace(source, existing, ec);
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_EQ(TempDir::ReadFile(existing), "kept");
    EXPECT_EQ(TempDir::ReadFile(source), "new");

    // The error code still holds file_exists from the refused move, so success has to clear it.
    MoveFileNoReplace(source, dir.Path() / "c.sys", ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / "c.sys"), "new");

    MoveFileNoReplace(dir.Path() / "missing", dir.Path() / "d.sys", ec);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// A second file system (tmpfs) makes rename fail with EXDEV, as a program
// folder on one disk and its data on another would.
class OtherFileSystemDir {
public:
    OtherFileSystemDir()
    {
        // mkdtemp overwrites the X characters in place and therefore needs a writable buffer. If
        // it fails, the path stays empty, which the test takes as a reason to skip and the
        // destructor as nothing to remove.
        std::string pattern = "/dev/shm/ovra-test-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~OtherFileSystemDir()
    {
        // Passing an error code keeps a failed removal from throwing a filesystem error out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

bool OnSameDevice(const fs::path& a, const fs::path& b)
{
    struct stat sa{}, sb{};
    // Two paths share a file system when their device numbers match; the result is also false if
    // either stat fails.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

TEST(MoveFileNoReplace, AcrossFileSystemsCopiesThenRemovesWithoutReplacing)
{
    TempDir dir;
    OtherFileSystemDir other;
    // On a single device a plain rename would succeed and the copying path would go untested.
    if (other.Path().empty() || OnSameDevice(dir.Path(), other.Path()))
        GTEST_SKIP() << "no second file system at /dev/shm";

    const auto source = dir.WriteFile("a.sys", "content");
    std::error_code ec;
    MoveFileNoReplace(source, other.Path() / "a.sys", ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(TempDir::ReadFile(other.Path() / "a.sys"), "content");

    const auto second = dir.WriteFile("b.sys", "newer");
    // The first file is still at the target, so the copying path must refuse it just as a rename
    // does and keep the source.
    MoveFileNoReplace(second, other.Path() / "a.sys", ec);
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_EQ(TempDir::ReadFile(other.Path() / "a.sys"), "content");
    EXPECT_EQ(TempDir::ReadFile(second), "newer");
    // No temporary copy is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(other.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace ovra
