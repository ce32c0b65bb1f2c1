#pragma once

#include "platform/ui/command_routing.h"

#include <QMdiSubWindow>

#include <filesystem>
#include <functional>
#include <memory>

namespace ovra {

class CPlotSplitterWnd;
class CToolBarHighColorPlot;
class TextEditDocument;
class TextEditPlot;
class TextEditView;

// Message 32989 from the main frame: the toolbar buttons change size,
// wParam 1 for small buttons, 0 for large.
inline constexpr unsigned kMsgChildToolbarButtonSize = 32989;
// Command 42011: close this frame, asking to save a modified program first.
inline constexpr int kCloseFrameCommand = 42011;

// The editor's MDI child frame: one open NC program with its edit view and,
// once the user opens a plot, its backplot pane beside it. The splitter
// (view left, plot right) sits above the "Plotting" toolbar, which shows only
// while a plot does. The frame owns the document; closing the frame deletes
// all of them.
//
// The frame handles the 2D and 3D plot commands, hands the other plot
// commands to its plot pane (so the toolbar acts on this frame's plot while
// the editor has the focus) and every other command to its edit view.
class CChildFrame : public QMdiSubWindow, public CommandReceiver {
    Q_OBJECT

public:
    // `document` has been read from `path` (absolute).
    CChildFrame(std::unique_ptr<TextEditDocument> document, std::filesystem::path path, QWidget* parent = nullptr);
    ~CChildFrame() override;

    TextEditDocument& GetDocument() const { return *document_; }
    TextEditView* GetEditView() const { return view_; }
    TextEditPlot* GetPlotView() const { return plot_; }
    CPlotSplitterWnd* Splitter() const { return splitter_; }
    CToolBarHighColorPlot* PlotToolbar() const { return toolbar_; }
    // The plot shown is the 3D one.
    bool Is3D() const { return is3d_; }
    // The document's file: where it was opened from or last saved as.
    const std::filesystem::path& PathName() const { return path_; }
    // After a Save As: the frame shows the new file.
    void SetPathName(std::filesystem::path path);
    // What a document without a file is called: the template's document name
    // with its number ("OvraDNC LT1"); the bare name until one is given.
    const QString& UntitledName() const { return untitled_name_; }
    void SetUntitledName(QString name);
    // The short name the user knows the document by: the file's name, or
    // the untitled name.
    QString DocumentTitle() const;

    // Runs when the user closes the frame, before it goes (COVRADNCApp::EndCompare).
    void SetCloseHook(std::function<void()> hook) { close_hook_ = std::move(hook); }
    // Runs at the start of the destructor, while the document still exists:
    // the document template forgets the frame there.
    void SetDestroyHook(std::function<void(CChildFrame*)> hook) { destroy_hook_ = std::move(hook); }

    // The caption: the document's full path, or its title without a path.
    void OnUpdateFrameTitle();

    // 34004 and 34003: open the plot, switch it between 2D and 3D, or close
    // it when the same kind is open.
    void On2DPlot();
    void On3DPlot();
    // Message 32989.
    void OnToolbarButtonSize(bool small);
    // The toolbar's buttons from the plot's enable and check rules.
    void UpdateToolbarStates();

    bool HandleCommand(int command) override;
    bool UpdateCommandUi(int command, CommandUiState& state) override;

protected:
    // Ends compare mode, then asks about a modified document (Save, Discard,
    // Cancel); Cancel and a failed save keep the frame open.
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OpenPlotColumn();
    void ClosePlot();

    std::unique_ptr<TextEditDocument> document_;
    std::filesystem::path path_;
    QString untitled_name_;
    TextEditView* view_;               // children of the splitter; destroyed before the document
    TextEditPlot* plot_;
    CPlotSplitterWnd* splitter_;
    CToolBarHighColorPlot* toolbar_;
    QWidget* client_;                  // the splitter above the toolbar
    bool is3d_ = false;
    std::function<void()> close_hook_;
    std::function<void(CChildFrame*)> destroy_hook_;
};

}  // namespace ovra
