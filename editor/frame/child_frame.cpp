/*
 * Ties one document to its edit view, its plot pane and the plot toolbar inside an MDI window.
 * Commands arrive through HandleCommand, which deals with the frame's own, passes a fixed list to
 * the plot and gives the rest to the view; UpdateCommandUi follows the same route. What the frame
 * shows depends on two things together, is3d_ and whether the splitter shows the plot. The
 * document must outlive both panes, which fixes the order of construction and destruction.
 */
#include "editor/frame/child_frame.h"

#include "editor/frame/document_commands.h"
#include "editor/frame/editor_document_template.h"
#include "editor/frame/plot_splitter.h"
#include "editor/frame/plot_toolbar.h"
#include "editor/plot/plot_command_ids.h"
#include "editor/plot/text_edit_plot.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_message.h"

#include <QCloseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace ovra {

namespace {

namespace plot_id = plot_command;

// The plot commands the frame hands to its plot pane.
bool IsForwardedPlotCommand(int command)
{
    // k2DPlot and k3DPlot are missing on purpose of routing: they open and close the pane itself,
    // which is the frame's work. A command not listed here ends up at the edit view.
    switch (command) {
    case plot_id::k3DOption:
    case plot_id::k2DOption:
    case plot_id::kPause:
    case plot_id::kStepForward:
    case plot_id::kStepBack:
    case plot_id::kRefresh:
    case plot_id::kPlaneYZ:
    case plot_id::kPlaneXZ:
    case plot_id::kPlaneXY:
    case plot_id::kPlay:
    case plot_id::kFastForward:
    case plot_id::kFastBack:
    case plot_id::kLatheView:
    case plot_id::kGoToStart:
    case plot_id::kGoToEnd:
    case plot_id::kZoomToFit:
    case plot_id::kLatheMode: return true;
    default: return false;
    }
}

}  // namespace

// Members are initialized in the order they are declared, so document_ is already filled when the
// two panes take a reference to it. The `document` parameter is empty by then and must not be
// used.
CChildFrame::CChildFrame(std::unique_ptr<TextEditDocument> document, std::filesystem::path path, QWidget* parent)
    : QMdiSubWindow(parent), document_(std::move(document)), path_(std::move(path)),
      untitled_name_(QString::fromUtf8(EditorDocumentTemplate::DocumentName().data(),
                                       static_cast<qsizetype>(EditorDocumentTemplate::DocumentName().size()))),
      view_(new TextEditView(*document_)), plot_(new TextEditPlot(*document_)),
      splitter_(new CPlotSplitterWnd), toolbar_(new CToolBarHighColorPlot), client_(new QWidget)
{
    setObjectName(QStringLiteral("ChildFrame"));
    // An accepted close deletes the frame and with it the document, so pointers to either must not
    // be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);

    splitter_->addWidget(view_);
    splitter_->addWidget(plot_);
    // Index 0 is the edit view: dragging the splitter cannot shrink it to nothing.
    splitter_->setCollapsible(0, false);
    splitter_->SetReady();
    auto* layout = new QVBoxLayout(client_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter_, 1);
    layout->addWidget(toolbar_);
    toolbar_->hide();
    setWidget(client_);
    splitter_->CollapsePlot();

    plot_->SetEditView(view_);
    plot_->SetStateChangedHook([this] { UpdateToolbarStates(); });
    // A command can change which buttons are enabled or checked, so the states are read again
    // after each one.
    connect(toolbar_, &CToolBarHighColorPlot::commandTriggered, this, [this](int command) {
        HandleCommand(command);
        UpdateToolbarStates();
    });
    connect(toolbar_, &CToolBarHighColorPlot::speedSelected, this, [this](int speed) { plot_->OnSpeedChanged(speed); });

    setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    OnUpdateFrameTitle();
    UpdateToolbarStates();
}

// The document_ member is destroyed right after this body, but Qt deletes child widgets only
// later, in the QWidget base destructor. Left to Qt, the panes would outlive the document they
// refer to. Deleting them here also takes them out of their parent, so they are not deleted twice.
CChildFrame::~CChildFrame()
{
    if (destroy_hook_)
        destroy_hook_(this);
    // The panes observe the document: they go first, the plot with its
    // timers before anything it ticks into.
    delete plot_;
    plot_ = nullptr;
    delete view_;
    view_ = nullptr;
}

void CChildFrame::OnUpdateFrameTitle()
{
    setWindowTitle(path_.empty() ? untitled_name_ : PathToQString(path_));
}

void CChildFrame::SetUntitledName(QString name)
{
    untitled_name_ = std::move(name);
    OnUpdateFrameTitle();
}

QString CChildFrame::DocumentTitle() const
{
    // For a file in a folder this gives just the name, such as "part1.nc", while the caption shows
    // the full path.
    return path_.empty() ? untitled_name_ : PathToQString(path_.filename());
}

void CChildFrame::SetPathName(std::filesystem::path path)
{
    path_ = std::move(path);
    OnUpdateFrameTitle();
}

void CChildFrame::OpenPlotColumn()
{
    // When switching between 2D and 3D the column is already open and the splitter is left alone.
    if (!splitter_->PlotShown())
        splitter_->OpenPlot();
    toolbar_->show();
}

void CChildFrame::ClosePlot()
{
    // is3d_ keeps its value here, so it tells the kind of plot last opened, not that one is
    // showing. Code that needs the latter has to ask PlotShown() too.
    splitter_->ClosePlot();
    plot_->CloseChart();
    toolbar_->hide();
}

void CChildFrame::On2DPlot()
{
    // With 3D showing this switches to 2D, with no plot it opens one, and with 2D showing it
    // closes the pane.
    if (is3d_ || !splitter_->PlotShown()) {
        plot_->Show2D();
        is3d_ = false;
        OpenPlotColumn();
    } else {
        ClosePlot();
    }
    UpdateToolbarStates();
}

void CChildFrame::On3DPlot()
{
    // The PlotShown() test matters after a 3D plot was closed: is3d_ is still true then, and the
    // command has to open the plot again.
    if (is3d_ && splitter_->PlotShown()) {
        ClosePlot();
    } else {
        plot_->Show3D();
        is3d_ = true;
        OpenPlotColumn();
    }
    UpdateToolbarStates();
}

void CChildFrame::OnToolbarButtonSize(bool small)
{
    toolbar_->SetSmallButtons(small);
    // Hidden and shown again, so the frame lays it out for its new height.
    if (toolbar_->isVisible()) {
        toolbar_->hide();
        toolbar_->show();
    }
}

void CChildFrame::UpdateToolbarStates()
{
    // Asks the plot directly, not through the frame's own UpdateCommandUi.
    toolbar_->UpdateButtons([this](int command, CommandUiState& state) { return plot_->UpdateCommandUi(command, state); });
}

bool CChildFrame::HandleCommand(int command)
{
    switch (command) {
    case plot_id::k2DPlot: On2DPlot(); return true;
    case plot_id::k3DPlot: On3DPlot(); return true;
    // Reports the command as handled even when the save question keeps the frame open.
    case kCloseFrameCommand: close(); return true;
    default: break;
    }
    if (IsForwardedPlotCommand(command))
        return plot_->HandleCommand(command);
    // The frame's active view takes the rest, also while the plot has the focus.
    return view_->HandleCommand(command);
}

bool CChildFrame::UpdateCommandUi(int command, CommandUiState& state)
{
    switch (command) {
    case plot_id::k2DPlot:
        // Tests the pane as well as the kind, so neither plot command shows as active while the
        // pane is closed.
        state = CommandUiState{true, splitter_->PlotShown() && !is3d_};
        return true;
    case plot_id::k3DPlot:
        state = CommandUiState{true, splitter_->PlotShown() && is3d_};
        return true;
    case kCloseFrameCommand: state = CommandUiState{}; return true;
    default: break;
    }
    if (IsForwardedPlotCommand(command))
        return plot_->UpdateCommandUi(command, state);
    return view_->UpdateCommandUi(command, state);
}

bool CChildFrame::event(QEvent* event)
{
    // The event type has to match before the cast to WindowMessage; other events, and messages
    // with other numbers, go on to Qt.
    if (event->type() == WindowMessage::EventType()) {
        const auto* message = static_cast<WindowMessage*>(event);
        if (message->Message() == kMsgChildToolbarButtonSize) {
            OnToolbarButtonSize(message->WParam() != 0);
            return true;
        }
        if (message->Message() == plot_id::kMsgSpeedChanged) {
            plot_->OnSpeedChanged(static_cast<int>(message->WParam()));
            return true;
        }
    }
    return QMdiSubWindow::event(event);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // Runs before the save question, so it has run even if the user then cancels, and can run
    // again at the next attempt.
    if (close_hook_)
        close_hook_();
    if (!SaveModified(*this)) {
        // An ignored event makes close() return false, which CloseDocument passes on to its
        // caller.
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

}  // namespace ovra
