#include "editor/frame/plot_splitter.h"

#include "platform/ui/dialog_controls.h"

#include <algorithm>

namespace ovra {

namespace {

constexpr int kFirstPaneId = 0xE900;
constexpr int kMinimumEditorWidth = 200;

}  // namespace

CPlotSplitterWnd::CPlotSplitterWnd(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    SetControlId(this, kFirstPaneId);
    setChildrenCollapsible(true);
    // The bar follows the mouse, so a drag that would open the plot side
    // snaps back while the user still holds it.
    setOpaqueResize(true);
    connect(this, &QSplitter::splitterMoved, this, [this] { KeepCollapsed(); });
}

void CPlotSplitterWnd::OpenPlot()
{
    m_PlotShown = true;
    const int total = std::max(width() - handleWidth(), 0);
    const int editor = std::min(std::max(total / 2, kMinimumEditorWidth), total);
    setSizes({editor, total - editor});
}

void CPlotSplitterWnd::ClosePlot()
{
    m_PlotShown = false;
    CollapsePlot();
}

void CPlotSplitterWnd::CollapsePlot()
{
    setSizes({std::max(width(), 1), 0});
}

void CPlotSplitterWnd::KeepCollapsed()
{
    if (!m_PlotShown && m_Ready)
        CollapsePlot();
}

void CPlotSplitterWnd::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    KeepCollapsed();
}

}  // namespace ovra
