#pragma once

#include <QDialog>

#include <filesystem>

class QLabel;

namespace ovra {

class CDirTreeCtrl;

// What the chooser's choice is for; the values are those of message 32968's
// wparam (0 the detailed shift graph, 1 the shift pie chart).
enum class ShiftFileDisplay : int {
    kGraph = 0,
    kPie = 1,
};

// "Directory View": a tree of folders and files in which the user picks shift
// files, one after another. Every pick ("Select", or a double click in the
// tree) is reported with ShiftFileChosen and the dialog stays open until
// "Exit". The caller sets the caption, the initial path and the kind before
// running it. The tree's owner is set after the initial path is selected, so
// that selection reports nothing; "Select" before any selection reports an
// empty path.
class CDirView final : public QDialog {
    Q_OBJECT

public:
    // Control ids.
    static constexpr int kTreeId = 1500;
    static constexpr int kChosenPathId = 1501;
    static constexpr int kSelectId = 1502;
    static constexpr int kExitId = 2;
    // `kind` values as callers pass them.
    static constexpr int kKindPie = 0;
    static constexpr int kKindGraph = 1;

    explicit CDirView(QWidget* parent = nullptr);
    ~CDirView() override;

    void SetCaption(const QString& caption) { caption_ = caption; }
    void SetInitialPath(std::filesystem::path path) { initial_path_ = std::move(path); }
    // 1 the detailed shift graph, 0 the shift pie chart.
    void SetKind(int kind) { kind_ = kind; }

    CDirTreeCtrl& Tree() const { return *tree_; }
    const std::filesystem::path& SelectedPath() const { return selected_path_; }
    QString ChosenPathText() const;

    // Opens the tree at the initial path; run by exec() and by tests that do
    // not run the dialog modally. Once only.
    void OnInitDialog();
    int exec() override;

    // The tree's message 30021.
    void OnFolderMessage(std::uintptr_t wparam, const std::filesystem::path& path);
    // "Select".
    void OnSelect();

signals:
    // Message 32968 to the main frame: `display` from the kind (the pie chart
    // for kind 0, the graph for kind 1) and the path chosen.
    void ShiftFileChosen(ShiftFileDisplay display, const std::filesystem::path& path);

private:
    void ShowPath(const std::filesystem::path& path);
    void SendChoice();

    CDirTreeCtrl* tree_;
    QLabel* chosen_path_;
    QString caption_;
    std::filesystem::path initial_path_;
    std::filesystem::path selected_path_;
    int kind_ = kKindGraph;
    bool initialised_ = false;
};

}  // namespace ovra
