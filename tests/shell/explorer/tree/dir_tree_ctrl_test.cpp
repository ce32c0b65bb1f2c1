/*
 * Checks the folder tree and the directory listing that feeds it, on real folders in a temporary
 * directory. ReadFolderChildren gives one level of entries with a flag for those that have
 * something below them, and the tree lists a folder's entries when it is expanded or when
 * SelectPath walks to it. A tree must be initialized, with or without files, before a path can be
 * selected. The tests follow selection, refused paths, changes on disk behind the tree's back and
 * the messages sent to the owner.
 */
#include "shell/explorer/tree/dir_tree_ctrl.h"

#include "shell/explorer/tree/folder_children.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// Puts kind and flag into the text: "/+" for a folder with something to show, "/" for a folder
// without, and the bare name for a file.
std::vector<std::string> Names(const std::vector<FolderChild>& children)
{
    std::vector<std::string> names;
    for (const FolderChild& child : children)
        names.push_back(child.name + (child.is_folder ? (child.has_children ? "/+" : "/") : ""));
    return names;
}

// Takes the direct children only, in the order the tree shows them.
std::vector<QString> ChildTexts(const QTreeWidgetItem* item)
{
    std::vector<QString> texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.push_back(item->child(i)->text(0));
    return texts;
}

class FolderTreeTest : public test::UiTest {
protected:
    void MakeFolder(const fs::path& relative) const { fs::create_directories(dir.Path() / relative); }

    test::TempDir dir;
};

TEST_F(FolderTreeTest, ChildrenComeFoldersFirstEachSortedWithoutCase)
{
    // Created out of order on purpose. A comparison that respects case would put Beta ahead of
    // alpha.
    for (const char* name : {"gamma", "alpha", "Beta"}) {
        MakeFolder(fs::path("folders") / name);
        dir.WriteFile(fs::path("folders") / (std::string(name) + ".nc"), "O1\n");
    }
    // Beta holds just a file and gamma also holds a folder. Beta therefore has something to show
    // only when files are listed, while gamma has it both times.
    dir.WriteFile("folders/Beta/inside.nc", "O2\n");
    MakeFolder("folders/gamma/deeper");

    // Folders show a "+" when they have something to show.
    EXPECT_EQ(Names(ReadFolderChildren(dir.Path() / "folders", false)),
              (std::vector<std::string>{"alpha/", "Beta/", "gamma/+"}));
    EXPECT_EQ(Names(ReadFolderChildren(dir.Path() / "folders", true)),
              (std::vector<std::string>{"alpha/", "Beta/+", "gamma/+", "alpha.nc", "Beta.nc", "gamma.nc"}));
}

TEST_F(FolderTreeTest, FolderLinksCountAsFoldersAndLoopsCostNothing)
{
    MakeFolder("top/real");
    // The link leads back to its own parent. Looking further than one level for the "+" would go
    // round through top/loop/loop again and again.
    fs::create_directory_symlink(dir.Path() / "top", dir.Path() / "top/loop");
    // A link without a target cannot be a folder, so it is left out of the folder list and appears
    // among the files.
    fs::create_symlink(dir.Path() / "missing", dir.Path() / "top/dangling");

    EXPECT_EQ(Names(ReadFolderChildren(dir.Path() / "top", false)), (std::vector<std::string>{"loop/+", "real/"}));
    EXPECT_EQ(Names(ReadFolderChildren(dir.Path() / "top", true)),
              (std::vector<std::string>{"loop/+", "real/", "dangling"}));
}

TEST_F(FolderTreeTest, UnreadableOrMissingFoldersHaveNoChildren)
{
    dir.WriteFile("locked/file.nc", "O1\n");
    ASSERT_EQ(chmod((dir.Path() / "locked").c_str(), 0), 0);
    const bool root = geteuid() == 0;  // root reads everything
    if (!root) {
        EXPECT_TRUE(ReadFolderChildren(dir.Path() / "locked", true).empty());
        EXPECT_FALSE(FolderHasChildren(dir.Path() / "locked", true));
    }
    // Restores access, since the contents of a folder with mode 0 cannot be deleted by an ordinary
    // user.
    chmod((dir.Path() / "locked").c_str(), 0700);
    EXPECT_TRUE(ReadFolderChildren(dir.Path() / "gone", true).empty());
    // An empty path must give nothing, not the entries of the current directory.
    EXPECT_TRUE(ReadFolderChildren({}, true).empty());
}

TEST_F(FolderTreeTest, AFolderOfFilesHasAnExpandButtonOnlyWhenFilesShow)
{
    dir.WriteFile("progs/O1000.nc", "O1000\n");
    for (const bool show_files : {false, true}) {
        CDirTreeCtrl tree;
        tree.Initialize(show_files);
        ASSERT_TRUE(tree.SelectPath(dir.Path()));
        QTreeWidgetItem* folder = tree.currentItem();
        ASSERT_EQ(ChildTexts(folder), std::vector<QString>{"progs"});
        // Qt by default draws the expand button for an item that has children, so the child count
        // stands for the button here.
        EXPECT_EQ(folder->child(0)->childCount(), show_files ? 1 : 0) << show_files;
    }
}

TEST_F(FolderTreeTest, CollapsingAndExpandingShowsFilesMadeMeanwhile)
{
    dir.WriteFile("first.nc", "O1\n");
    CDirTreeCtrl tree;
    tree.Initialize(true);
    ASSERT_TRUE(tree.SelectPath(dir.Path()));
    QTreeWidgetItem* folder = tree.currentItem();
    EXPECT_EQ(ChildTexts(folder), std::vector<QString>{"first.nc"});

    dir.WriteFile("second.nc", "O2\n");
    // Collapsing throws the listed children away and leaves a placeholder, which keeps the folder
    // expandable. The next expansion then has to read the disk again, and that is how second.nc
    // appears. The folder item itself survives, so the pointer stays valid.
    folder->setExpanded(false);
    EXPECT_TRUE(CDirTreeCtrl::IsPlaceholder(folder));
    folder->setExpanded(true);
    EXPECT_EQ(ChildTexts(folder), (std::vector<QString>{"first.nc", "second.nc"}));
}

TEST_F(FolderTreeTest, SelectPathPrefersTheExactNameThenAnyCase)
{
    // Two names that differ only in case need a file system that respects case.
    MakeFolder("CNC/Progs");
    MakeFolder("CNC/progs");
    MakeFolder("CNC/Only");
    CDirTreeCtrl tree;
    tree.Initialize(false);

    const std::pair<std::string, std::string> cases[] = {
        {"CNC/progs", "CNC/progs"},  // exact among two that differ in case
        {"CNC/Progs", "CNC/Progs"},
        {"cnc/ONLY/", "CNC/Only"},   // no exact match: any case, trailing slash ignored
        {"CNC//Only", "CNC/Only"},
    };
    for (const auto& [typed, selected] : cases) {
        ASSERT_TRUE(tree.SelectPath(dir.Path() / typed)) << typed;
        // The path comes back in the spelling on disk, not as typed: cnc/ONLY/ gives CNC/Only.
        EXPECT_EQ(tree.GetItemPath(tree.currentItem()), dir.Path() / selected) << typed;
        EXPECT_EQ(tree.SelectedPath(), dir.Path() / selected) << typed;
    }
}

TEST_F(FolderTreeTest, SelectPathRefusesWhatIsNoFolderBelowTheRoot)
{
    dir.WriteFile("CNC/file.nc", "O1\n");
    CDirTreeCtrl tree;
    EXPECT_FALSE(tree.SelectPath(dir.Path() / "CNC")) << "empty tree";
    tree.Initialize(true);
    ASSERT_TRUE(tree.SelectPath(dir.Path() / "CNC"));
    // Every refusal must leave the earlier selection in place. The root itself is refused, a file
    // is refused even though the tree shows it, and ".." is not resolved although CNC/.. names an
    // existing folder.
    for (const fs::path& path : {fs::path("/"), fs::path("//"), fs::path(), fs::path("relative/CNC"),
                                 dir.Path() / "CNC/missing", dir.Path() / "CNC/file.nc", dir.Path() / "CNC/.."}) {
        EXPECT_FALSE(tree.SelectPath(path)) << path;
        EXPECT_EQ(tree.SelectedPath(), dir.Path() / "CNC") << path;
    }
    EXPECT_FALSE(tree.IsValidPath("/"));
    EXPECT_TRUE(tree.IsValidPath(dir.Path()));
}

TEST_F(FolderTreeTest, NamesThatAreNotTextKeepTheirExactPath)
{
    // The byte 0xFF never occurs in valid UTF-8, and a line feed would break the row. The item
    // must therefore keep the real path apart from its text, because the text cannot be turned
    // back into the name.
    const std::string odd = std::string("bad\xff") + "\nname";
    MakeFolder(odd);
    CDirTreeCtrl tree;
    tree.Initialize(false);
    ASSERT_TRUE(tree.SelectPath(dir.Path() / odd));
    EXPECT_EQ(tree.GetItemPath(tree.currentItem()), dir.Path() / odd);
    EXPECT_FALSE(tree.currentItem()->text(0).contains(QLatin1Char('\n')));
}

TEST_F(FolderTreeTest, TheOwnerHearsSelectionsAndDoubleClicks)
{
    MakeFolder("a");
    MakeFolder("b");
    CDirTreeCtrl tree;
    tree.Initialize(false);
    ASSERT_TRUE(tree.SelectPath(dir.Path() / "a"));
    std::vector<std::pair<std::uintptr_t, fs::path>> messages;
    // Connected after the first selection, so the message for folder a is not recorded.
    QObject::connect(&tree, &CDirTreeCtrl::FolderMessage,
                     [&](std::uintptr_t wparam, const fs::path& path) { messages.emplace_back(wparam, path); });

    ASSERT_TRUE(tree.SelectPath(dir.Path() / "b"));
    // The signal is emitted directly, which tests the tree's reaction without any mouse events.
    emit tree.itemDoubleClicked(tree.currentItem(), 0);
    using Message = std::pair<std::uintptr_t, fs::path>;
    // A selection is sent with 1 and a double click with 0, both with the full path.
    EXPECT_EQ(messages, (std::vector<Message>{{1, dir.Path() / "b"}, {0, dir.Path() / "b"}}));
}

TEST_F(FolderTreeTest, AFolderDeletedAfterItsListingExpandsEmpty)
{
    MakeFolder("gone/inner");
    CDirTreeCtrl tree;
    tree.Initialize(false);
    ASSERT_TRUE(tree.SelectPath(dir.Path()));
    // The folder was listed while it still had a subfolder, so the tree believes that it can be
    // expanded.
    QTreeWidgetItem* gone = tree.currentItem()->child(0);
    fs::remove_all(dir.Path() / "gone");
    gone->setExpanded(true);
    // The placeholder has to go too, otherwise the deleted folder would still seem to contain
    // something.
    EXPECT_EQ(gone->childCount(), 0);
    EXPECT_FALSE(tree.SelectPath(dir.Path() / "gone"));
}

}  // namespace
}  // namespace ovra
