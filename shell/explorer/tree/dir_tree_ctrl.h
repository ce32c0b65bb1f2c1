#pragma once

#include <QTreeWidget>

#include <cstdint>
#include <filesystem>
#include <string>

namespace ovra {

// A tree of the PC's folders (and, when asked, files) below one root, "/".
// A folder is read only when it is expanded and read afresh at every
// expansion; until then a folder with something to show has one placeholder
// child, so that it shows its expand button. Every item keeps its native file
// name, so names that are not valid UTF-8 still give their exact paths.
//
// The tree tells its owner of selections (wparam 1) and double clicks
// (wparam 0) with FolderMessage; the owner connects after the tree selected
// its first path, so that first selection reaches nobody. UI thread only.
class CDirTreeCtrl final : public QTreeWidget {
    Q_OBJECT

public:
    explicit CDirTreeCtrl(QWidget* parent = nullptr);

    // Rebuilds the tree: the root alone, with a placeholder when it has
    // something to show.
    bool Initialize(bool show_files);
    bool ShowsFiles() const { return show_files_; }

    // The item's full path: "/" for the root, else the root's path joined
    // with the native names down to the item.
    std::filesystem::path GetItemPath(const QTreeWidgetItem* item) const;

    // Below the root (a root alone is not valid) and an existing folder.
    bool IsValidPath(const std::filesystem::path& path) const;

    // Expands the tree along an absolute path, reading every folder on the way
    // afresh, and selects the item of its last segment. Each segment matches a
    // child by its exact name, else by a name differing only in ASCII case
    // (the first in the tree's order). False, with nothing selected, when a
    // segment matches nothing, the path is not absolute, is the root alone or
    // does not end at an existing folder.
    bool SelectPath(const std::filesystem::path& path);

    // The path of the item last selected; empty before any selection.
    const std::filesystem::path& SelectedPath() const { return selected_path_; }

    // Whether a folder item's children are the placeholder alone (not read).
    static bool IsPlaceholder(const QTreeWidgetItem* item);

signals:
    // Message 30021: wparam 1 for a selection change, 0 for a double click.
    void FolderMessage(std::uintptr_t wparam, const std::filesystem::path& path);

private:
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnSelectionChanged(QTreeWidgetItem* current);
    void OnDoubleClick();
    // Deletes the item's children and reads its folder afresh.
    void FillChildren(QTreeWidgetItem* item);
    void ResetToPlaceholder(QTreeWidgetItem* item);
    // Expands the item so that its folder is read afresh, also when it was
    // expanded before.
    void ExpandAfresh(QTreeWidgetItem* item);

    bool show_files_ = false;
    bool filling_ = false;  // guards the expansion signals while the tree expands itself
    std::filesystem::path selected_path_;
};

}  // namespace ovra
