/*
 * Fills a folder tree lazily from disk. Each item carries its native name and a folder flag, and a
 * path is rebuilt by walking from the item up to the root. Expanding an item reads its folder;
 * collapsing it throws the children away again. SelectPath walks down a path by refilling each
 * level itself, with filling_ set so that the signal handlers stay out of the way. Initialize must
 * run first, since SelectPath refuses a tree without a root item.
 */
#include "shell/explorer/tree/dir_tree_ctrl.h"

#include "foundation/no_case.h"
#include "platform/ui/wait_cursor.h"
#include "shell/explorer/tree/folder_children.h"

#include <QFile>

#include <system_error>
#include <vector>

namespace ovra {
namespace {

constexpr int kNativeNameRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// What the tree shows of a name: control characters (a newline in a name)
// would break the one-line item, so they show as U+FFFD; the native name
// stays in the item for its path.
QString DisplayName(const std::string& name)
{
    // fromRawData only borrows the bytes of name; the decoded text is a copy of its own, so
    // nothing points into name afterwards.
    QString text = QFile::decodeName(QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size())));
    for (QChar& ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QTreeWidgetItem* MakeItem(const std::string& name, bool is_folder, bool with_placeholder)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, DisplayName(name));
    // A deep copy, unlike the borrowed bytes in DisplayName, because the item outlives name. A
    // placeholder never gets this value, and its absence is what IsPlaceholder tests.
    item->setData(0, kNativeNameRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    item->setData(0, kFolderRole, is_folder);
    if (with_placeholder)
        item->addChild(new QTreeWidgetItem());
    return item;
}

std::string NativeName(const QTreeWidgetItem* item)
{
    return item->data(0, kNativeNameRole).toByteArray().toStdString();
}

// The path's segments below the root; nothing when it is not absolute.
std::vector<std::string> Segments(const std::filesystem::path& path)
{
    std::vector<std::string> segments;
    const std::string& text = path.native();
    if (text.empty() || text.front() != '/')
        return segments;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further slash, find gives npos and the text's end is used instead; start then
        // passes the end and the loop stops.
        const std::size_t end = std::min(text.find('/', start), text.size());
        // Empty pieces are dropped: "/a//b/" gives "a" and "b".
        if (end > start)
            segments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const std::string& segment)
{
    QTreeWidgetItem* folded = nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        const std::string name = NativeName(child);
        if (name == segment)
            return child;
        // Only remembered, not returned, as an exact match may still follow: with children "Data"
        // and "data", the segment "data" passes the first and returns the second.
        if (folded == nullptr && CompareNoCase(name, segment) == 0)
            folded = child;
    }
    return folded;
}

bool IsFolder(const std::filesystem::path& path)
{
    // With an error code the test answers false for a missing or unreachable path instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

CDirTreeCtrl::CDirTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);  // no measuring of thousands of items
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::itemExpanded, this, &CDirTreeCtrl::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CDirTreeCtrl::OnItemCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnSelectionChanged(current); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
}

bool CDirTreeCtrl::IsPlaceholder(const QTreeWidgetItem* item)
{
    // A folder with a single real child also has a child count of one, so the missing native name
    // decides. An item without children is no placeholder either.
    return item->childCount() == 1 && item->child(0)->data(0, kNativeNameRole).isNull();
}

bool CDirTreeCtrl::Initialize(bool show_files)
{
    clear();
    show_files_ = show_files;
    selected_path_.clear();
    auto* root = MakeItem("/", true, FolderHasChildren("/", show_files));
    root->setText(0, QStringLiteral("/"));
    addTopLevelItem(root);
    return true;
}

std::filesystem::path CDirTreeCtrl::GetItemPath(const QTreeWidgetItem* item) const
{
    std::vector<const QTreeWidgetItem*> chain;
    for (; item != nullptr; item = item->parent())
        chain.push_back(item);
    if (chain.empty())
        return {};
    std::string path = "/";
    // The chain runs from the item up to the root, so it is read backwards, skipping the root,
    // whose "/" is already in the path. For the chain lib, usr, root this gives "/usr", then
    // "/usr/lib".
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        // Keeps the first segment from becoming "//usr".
        if (path.back() != '/')
            path += '/';
        path += NativeName(*it);
    }
    return path;
}

bool CDirTreeCtrl::IsValidPath(const std::filesystem::path& path) const
{
    return topLevelItemCount() > 0 && !Segments(path).empty() && IsFolder(path);
}

void CDirTreeCtrl::FillChildren(QTreeWidgetItem* item)
{
    WaitCursor wait;
    const std::vector<FolderChild> children = ReadFolderChildren(GetItemPath(item), show_files_);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(children.size()));
    for (const FolderChild& child : children)
        items.append(MakeItem(child.name, child.is_folder, child.has_children));
    // SelectPath calls this with updates already off; restoring the earlier state, not plain true,
    // keeps them off until its walk is done.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // takeChildren detaches the children and hands over their ownership, so they must be deleted
    // here.
    qDeleteAll(item->takeChildren());
    item->addChildren(items);
    setUpdatesEnabled(updates);
}

void CDirTreeCtrl::ResetToPlaceholder(QTreeWidgetItem* item)
{
    // The folder is not asked again whether it still has entries; the placeholder goes in
    // regardless, and the next expansion finds out.
    qDeleteAll(item->takeChildren());
    item->addChild(new QTreeWidgetItem());
}

void CDirTreeCtrl::OnItemExpanded(QTreeWidgetItem* item)
{
    if (filling_)
        return;
    FillChildren(item);
    if (item->parent() == nullptr)
        scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CDirTreeCtrl::OnItemCollapsed(QTreeWidgetItem* item)
{
    if (!filling_)
        ResetToPlaceholder(item);
}

void CDirTreeCtrl::ExpandAfresh(QTreeWidgetItem* item)
{
    // Saved, since SelectPath has the flag set already: clearing it here would let the handlers
    // run during the rest of the walk.
    const bool filling = filling_;
    filling_ = true;
    // With filling_ set, neither this collapse nor the expansion below reaches the handlers' work,
    // so FillChildren is called directly between them and the folder is read once.
    item->setExpanded(false);
    FillChildren(item);
    item->setExpanded(true);
    filling_ = filling;
}

bool CDirTreeCtrl::SelectPath(const std::filesystem::path& path)
{
    if (topLevelItemCount() == 0)
        return false;
    const std::vector<std::string> segments = Segments(path);
    if (segments.empty())
        return false;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // Deleting children on the way may move the current item: no message
    // until the path's own item is selected.
    filling_ = true;
    QTreeWidgetItem* item = topLevelItem(0);
    ExpandAfresh(item);
    for (const std::string& segment : segments) {
        item = FindChild(item, segment);
        // A file ends the walk with item still set. For "/etc/hosts/x" it stops at the item of
        // hosts, and the folder test after the loop then rejects it.
        if (item == nullptr || !item->data(0, kFolderRole).toBool())
            break;
        ExpandAfresh(item);
    }
    // Must be cleared before setCurrentItem, or OnSelectionChanged would return early and
    // selected_path_ would keep its old value.
    filling_ = false;
    // The match may differ in case from what was typed: the tree's own path
    // must be an existing folder.
    const bool found = item != nullptr && IsValidPath(GetItemPath(item));
    if (found) {
        setCurrentItem(item);
        scrollToItem(item);
    }
    // Comes after selecting and scrolling, so that the intermediate states of the walk are not
    // painted.
    setUpdatesEnabled(updates);
    return found;
}

void CDirTreeCtrl::OnSelectionChanged(QTreeWidgetItem* current)
{
    // There is no current item when the tree loses its last one, and a placeholder has no path to
    // report.
    if (filling_ || current == nullptr || current->data(0, kNativeNameRole).isNull())
        return;
    selected_path_ = GetItemPath(current);
    emit FolderMessage(1, selected_path_);
}

void CDirTreeCtrl::OnDoubleClick()
{
    // Sends the stored path, not one taken from the clicked item, and so relies on the click
    // having made that item current first.
    emit FolderMessage(0, selected_path_);
}

}  // namespace ovra
