#pragma once

#include "shell/explorer/explorer_bar_state.h"
#include "shell/explorer/explorer_ctrl.h"
#include "shell/explorer/explorer_search.h"
#include "shell/settings/editor_options.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <iosfwd>

class QDockWidget;
class QMainWindow;
class QPushButton;

namespace ovra {

class CDirTreeCtrl;
class CExplorerFindDlg;

// The explorer bar's contents, set into the frame's dock: the folder tree on
// the left, the file list on the right above "Find..." and "Find Next". The
// user drags the line between them; the tree keeps 5-95 % of the width.
// Selecting a folder in the tree lists it; a double click there does nothing.
//
// The bar keeps its place in "Explorer.sys": the split ratio, then the dock's
// side, position and its three sizes (floating, docked top or bottom, docked
// left or right). Qt's dock replaces the hand-made docking: the side picks
// the dock area, floating the dock's own window, and the sizes reach the
// dock through QMainWindow::resizeDocks when it is shown. UI thread only.
class CDirWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTreeId = 1098;
    static constexpr int kListId = 1099;
    static constexpr int kFindId = 32001;
    static constexpr int kFindNextId = 32002;
    // The dock's smallest size, which bounds the sizes read and the user's.
    static constexpr int kMinimumSize = 32;
    // Every size (floating, docked top or bottom, left or right) at first.
    static constexpr SizingBarState::Size kDefaultSize{200, 480};

    // `frame` and `dock` may be null (a bar on its own: no placement).
    // `hardware_threads` 0 takes the machine's count.
    CDirWindow(QMainWindow* frame, QDockWidget* dock, CExplorerCtrl::OpenFileCallback open_file,
               unsigned hardware_threads = 0);
    ~CDirWindow() override;

    // The state file written by SaveStateFile; empty: none.
    void SetStateFile(std::filesystem::path path) { state_file_ = std::move(path); }
    const std::filesystem::path& StateFile() const { return state_file_; }

    // Keeps the folder and selects it in the tree; false when it is not there.
    bool SetTreeFolder(const std::filesystem::path& folder);
    // Rebuilds the tree (folders only) and selects the tree folder.
    bool RefreshTree();
    // New options: the current folder is listed again with them.
    void ApplyExplorerOptions(const ExplorerOptions& options);
    void FillFileList(const std::filesystem::path& folder);
    // Message 30021 from the tree: 1 lists the folder, 0 (a double click) is
    // ignored. Returns 1 when the folder was listed.
    int OnMsgFolderSelected(std::uintptr_t wparam, const std::filesystem::path& path);

    // The state text. LoadState places the dock; false when the text is bad
    // (the caller then docks the bar at the top).
    bool LoadState(std::istream& in);
    void SaveState(std::ostream& out) const;
    // "Explorer.sys": false when the file is missing or bad. Saving writes
    // nothing without a file or when it cannot be written.
    bool LoadStateFile();
    // Where the frame puts the bar without a good state: docked at the top,
    // with the sizes it has.
    void DockAtTop();
    void SaveStateFile() const;

    // The search of "Find..." and "Find Next".
    bool FindInList(const ExplorerSearch& search);
    void OnFind();
    void OnFindNext();

    double SplitRatio() const { return split_ratio_; }
    // The splitter's new place, as the mouse drags it.
    void SetSplitRatio(double ratio);
    const SizingBarState& BarState() const { return bar_state_; }
    const std::filesystem::path& CurrentFolder() const { return current_folder_; }
    const std::filesystem::path& TreeFolder() const { return tree_folder_; }

    CDirTreeCtrl& Tree() const { return *tree_; }
    CExplorerCtrl& List() const { return *list_; }
    CExplorerFindDlg& FindDialog() const { return *find_dialog_; }
    QPushButton& FindButton() const { return *find_; }
    QPushButton& FindNextButton() const { return *find_next_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LayoutPanes();
    // The sizes read, into the dock once it shows.
    void ApplyDockSizes();
    // The user's resizing of the shown dock, kept for the state file.
    void RememberDockSize();
    // The state with the dock's present side and place.
    SizingBarState CurrentBarState() const;
    bool OverSplitter(int x) const;
    // Found: selected, in view, with the keyboard focus; else the message.
    bool SearchAndShow();

    QMainWindow* frame_;
    QDockWidget* dock_;
    std::filesystem::path state_file_;
    CDirTreeCtrl* tree_;
    CExplorerCtrl* list_;
    QPushButton* find_;
    QPushButton* find_next_;
    CExplorerFindDlg* find_dialog_;
    std::filesystem::path tree_folder_;
    std::filesystem::path current_folder_;
    ExplorerOptions options_;
    double split_ratio_ = kDefaultSplitRatio;
    bool dragging_ = false;
    bool over_splitter_ = false;
    SizingBarState bar_state_;
    bool sizes_pending_ = false;  // the sizes read wait for the dock's show
};

}  // namespace ovra
