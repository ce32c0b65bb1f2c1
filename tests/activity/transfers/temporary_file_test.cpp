/*
 * Checks who deletes temporary files and when, and the path and name rules that this depends on. A
 * temporary file object removes its path when released or destroyed, provided it owns it and the
 * path lies inside its base folder. Transfer files and sets hold such objects through shared
 * pointers, so copies keep the file alive and the last holder removes it. Most checks open an
 * inner scope, let the destructor run at its end and then look at the disk.
 */
#include "activity/transfers/temporary_paths.h"
#include "activity/transfers/end_of_block.h"
#include "foundation/app_path_configuration.h"
#include "machines/registry/transfer_file.h"
#include "machines/registry/transfer_file_set.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>


namespace ovra {
namespace {

namespace fs = std::filesystem;

class TemporaryFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Initialised from dir, which therefore has to be declared first.
    fs::path base = dir.Path() / "EPHEMERAL";

    void SetUp() override { fs::create_directories(base); }

    fs::path Write(const std::string& relative) const { return dir.WriteFile(fs::path("EPHEMERAL") / relative, "N1"); }
};

TEST_F(TemporaryFileTest, OwnedFileIsDeletedUnownedNever)
{
    const fs::path owned = Write("owned");
    const fs::path kept = Write("kept");
    {
        // Both objects get the same base, so ownership is the one difference between them.
        OvraTemporaryFile a(owned, true, base);
        OvraTemporaryFile b(kept, false, base);
    }
    EXPECT_FALSE(fs::exists(owned));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(TemporaryFileTest, SharedFileGoesWithItsLastHolder)
{
    const fs::path path = Write("shared");
    OvraTemporaryFile source(path, true, base);
    auto shared = MakeSharedTemporaryFile(std::move(source));
    // Moving hands over ownership. If the source kept it, its release would delete a file that the
    // shared holder still needs.
    EXPECT_FALSE(source.Owned());
    source.Release();  // the moved-from source deletes nothing
    EXPECT_TRUE(fs::exists(path));

    TransferFile first;
    first.file = shared;
    // From here the holders are: first alone, then first and second, then second alone once first
    // is overwritten. The file goes when second leaves the scope.
    shared.reset();
    {
        TransferFile second = first;
        first = TransferFile();
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TemporaryFileTest, FolderTreeIsRemoved)
{
    dir.WriteFile("EPHEMERAL/tree/a.nc", "x");
    dir.WriteFile("EPHEMERAL/tree/sub/deeper/b.nc", "y");
    { OvraTemporaryFile tree(base / "tree", true, base); }
    EXPECT_FALSE(fs::exists(base / "tree"));
    // Removing a tree stops at the tree and leaves the base folder in place.
    EXPECT_TRUE(fs::exists(base));
}

TEST_F(TemporaryFileTest, RenamedAwayOrMissingPathIsNoError)
{
    const fs::path path = Write("moved");
    OvraTemporaryFile file(path, true, base);
    // Deletion goes by path, so a file renamed to its final place is no longer reached. A finished
    // program can be kept this way.
    fs::rename(path, dir.Path() / "final.nc");
    EXPECT_NO_THROW(file.Release());
    EXPECT_TRUE(fs::exists(dir.Path() / "final.nc"));
    // The path is cleared on release, so the destructor has nothing left to delete, even if a new
    // file later takes the old name.
    EXPECT_TRUE(file.Path().empty());
    EXPECT_NO_THROW({ OvraTemporaryFile never(base / "never-made", true, base); });
}

// An owned record deletes only strictly inside the folder it was made in.
TEST_F(TemporaryFileTest, DeletesNothingOutsideItsFolder)
{
    const fs::path outside = dir.WriteFile("programs/P1.NC", "keep");
    const fs::path inside = Write("inner");
    fs::create_symlink(dir.Path() / "programs", base / "link");
    {
        OvraTemporaryFile a(outside, true, base);
        // By its text this path starts with the base folder, but the ".." leads out of it;
        // comparing prefixes alone would delete the program.
        OvraTemporaryFile b(base / ".." / "programs" / "P1.NC", true, base);
        OvraTemporaryFile c(base, true, base);                   // the folder itself
        OvraTemporaryFile d(base / "link" / "P1.NC", true, base);  // through a link
        // No base is given, so the ephemeral folder of the application applies, and this file lies
        // elsewhere.
        OvraTemporaryFile e(inside, true);                          // outside the ephemeral folder
    }
    // Three of the records above point at this one file by different routes.
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(inside));
    EXPECT_TRUE(fs::exists(base));
}

TEST(OvraTemporaryFile, WithoutAFolderItDeletesInTheEphemeralFolder)
{
    const fs::path ephemeral = AppPathConfiguration::Instance()->GetEphemeralFolder();
    const fs::path path = NewTemporaryFilePath(*AppPathConfiguration::Instance());
    // Making a path creates no file, and the folder has to exist before the stream can write
    // there.
    fs::create_directories(ephemeral);
    std::ofstream(path) << "N1";
    // Without this the final check would also pass if the file had never been written.
    ASSERT_TRUE(fs::exists(path));
    { OvraTemporaryFile file(path, true); }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TemporaryFileTest, DeletingALinkKeepsItsTarget)
{
    const fs::path target = dir.WriteFile("programs/sub/P2.NC", "keep");
    fs::create_directory(base / "folder");
    fs::create_directory_symlink(dir.Path() / "programs", base / "folder" / "link");
    { OvraTemporaryFile folder(base / "folder", true, base); }
    // The status is read without following links, so a dangling link left at this path would still
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(base / "folder")));
    // The tree contained a link to the folder above this file. Removal has to delete the link
    // itself and not descend through it.
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(TemporaryFileTest, NewTemporaryPaths)
{
    const AppPathConfiguration paths(dir.Path());
    const std::string a = UuidText();
    // Stops the test on a wrong length, because the loop checks fixed dash positions: groups of 8,
    // 4, 4, 4 and 12 digits make 32, plus 4 dashes.
    ASSERT_EQ(a.size(), 36u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (a[i] >= '0' && a[i] <= '9') || (a[i] >= 'a' && a[i] <= 'f');
        EXPECT_TRUE(dash ? a[i] == '-' : hex) << a;
    }
    EXPECT_NE(a, UuidText());

    // An empty folder argument selects the ephemeral folder.
    const fs::path ephemeral = NewTemporaryFilePathIn(paths, {});
    EXPECT_EQ(ephemeral.parent_path(), paths.GetEphemeralFolder());
    EXPECT_EQ(NewTemporaryFilePath(paths).parent_path(), paths.GetEphemeralFolder());
    const fs::path upload = NewTemporaryFilePathIn(paths, dir.Path() / "UP");
    EXPECT_EQ(upload.parent_path(), dir.Path() / "UP");
    EXPECT_EQ(upload.filename().string().size(), 36u);
    EXPECT_FALSE(fs::exists(upload));

    fs::path made;
    {
        OvraTemporaryFile file = NewOwnedTemporaryFile(paths, dir.Path() / "UP");
        made = file.Path();
        // The base is the folder that was asked for and not the ephemeral one; otherwise the
        // destructor would refuse to delete the file in "UP".
        EXPECT_EQ(file.Base(), dir.Path() / "UP");
        dir.WriteFile(fs::relative(made, dir.Path()), "data");
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(TemporaryPathOf, EmptyPointerReadsAsOneEmptyPath)
{
    const std::shared_ptr<OvraTemporaryFile> none;
    EXPECT_TRUE(TemporaryPathOf(none).empty());
    // The function returns a reference, so an empty pointer needs an object that outlives the
    // call. Equal addresses show that one shared empty path serves that purpose.
    EXPECT_EQ(&TemporaryPathOf(none), &TemporaryPathOf(nullptr));
    // Not owned, so destroying the object touches nothing at this made-up path.
    const auto file = MakeSharedTemporaryFile(OvraTemporaryFile("/x/y", false));
    EXPECT_EQ(TemporaryPathOf(file), fs::path("/x/y"));
}

TEST(EndOfBlockText, EveryKind)
{
    // Kinds above 3 fall back to a line feed and are no error.
    const std::pair<std::uint8_t, std::string_view> cases[] = {
        {0, "\n"}, {1, "\r"}, {2, "\r\n"}, {3, "\n\r"}, {4, "\n"}, {7, "\n"}, {255, "\n"}};
    for (const auto& [kind, text] : cases)
        EXPECT_EQ(EndOfBlockText(kind), text) << int(kind);
}

TEST(MakeRelativePath, LexicalRule)
{
    // None of these paths has to exist, since the rule works on their text. For "/up/p1" against
    // "/down" one ".." leaves "down" and "up/p1" follows. An empty result means that no relative
    // path can be given, as when one side is absolute and the other is not.
    const struct {
        const char* path;
        const char* base;
        const char* expected;
    } cases[] = {
        {"/up/a/p1.nc", "/up", "a/p1.nc"},
        {"/up", "/up", "."},
        {"/up/", "/up", "."},
        {"/up/p1", "/down", "../up/p1"},
        {"up/p1", "/up", ""},          // relative against absolute
        {"/up/p1", "up", ""},
        {"/up/p1", "/up/a/../../..", ""},  // base climbs above its root count
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRelativePath(c.path, c.base), fs::path(c.expected)) << c.path << " against " << c.base;
}

TEST(TransferFile, NameAndOwnership)
{
    test::TempDir dir;
    const fs::path base = dir.Path() / "tmp";
    fs::create_directories(base);
    const fs::path final_path = dir.WriteFile("UP/P1.NC", "program");
    const fs::path temp = dir.WriteFile("tmp/8f0c", "data");

    // A temporary path that names the final file must not be owned, or the finished program would
    // be deleted with the record. Doubled, trailing and backslash separators do not hide that they
    // are the same. Letter case does count, so "p1.nc" is treated as another file and owned.
    const struct {
        const char* label;
        fs::path temporary;
        bool owned;
    } cases[] = {
        {"no temporary path", {}, false},
        {"same path", final_path, false},
        {"doubled separators", fs::path(dir.Path().string() + "//UP///P1.NC"), false},
        {"backslash separator", fs::path(dir.Path().string() + "/UP\\P1.NC"), false},
        {"trailing separator", fs::path(final_path.string() + "/"), false},
        {"other letter case", fs::path(dir.Path().string() + "/UP/p1.nc"), true},
    };
    for (const auto& c : cases) {
        TransferFile file(final_path, c.temporary, 14, base);
        // Even without a temporary path there is a file object, so the next line can read it.
        ASSERT_TRUE(file.file) << c.label;
        EXPECT_EQ(file.file->Owned(), c.owned) << c.label;
        EXPECT_EQ(file.name, "P1.NC") << c.label;
        EXPECT_EQ(file.format, 14);
        EXPECT_FALSE(file.subFolder || file.startText);
    }
    // The row with other letter case is owned, but its path lies outside the base folder, which
    // gives a second barrier against deletion.
    EXPECT_TRUE(fs::exists(final_path));  // the final-folder rule: never deleted

    {
        // The given name replaces the one otherwise taken from the final path, "P1.NC".
        TransferFile owned("LISTING", final_path, temp, 15, base);
        EXPECT_EQ(owned.name, "LISTING");
        EXPECT_EQ(TemporaryPathOf(owned.file), temp);
        EXPECT_NE(owned.time, 0);
    }
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(final_path));

    const TransferFile empty;
    EXPECT_EQ(empty.time, 0);
    EXPECT_FALSE(empty.name || empty.file);
    EXPECT_TRUE(empty.path.empty());
}

TEST(TransferFileSet, CopySharesMoveEmpties)
{
    test::TempDir dir;
    const fs::path base = dir.Path();
    const fs::path temp = dir.WriteFile("a", "data");

    TransferFileSet set;
    set.files.emplace_back(base / "final" / "P1", temp, 14, base);
    set.files.front().startText = "O1";
    set.kind = 5;

    TransferFileSet copy = set;
    ASSERT_EQ(copy.files.size(), 1u);
    // Equal pointers show that the copy shares the holder. Two separate owners of one path would
    // delete it while the other still used it.
    EXPECT_EQ(copy.files[0].file, set.files[0].file);
    EXPECT_EQ(copy.files[0].startText, "O1");

    TransferFileSet moved = std::move(set);
    EXPECT_TRUE(set.files.empty());  // NOLINT(bugprone-use-after-move): the rule under test
    EXPECT_EQ(moved.kind, 5);

    copy = TransferFileSet();
    // The moved-to set still holds the file after the copy is gone.
    EXPECT_TRUE(fs::exists(temp));
    moved = TransferFileSet();
    EXPECT_FALSE(fs::exists(temp));
}

}  // namespace
}  // namespace ovra
