#pragma once

#include <QSplitter>

namespace ovra {

// The child frame's splitter: the editor view on the left, the plot pane on
// the right. While no plot is shown the plot side stays shut: a drag of the
// bar, or a resize, snaps the editor back to the whole width.
class CPlotSplitterWnd final : public QSplitter {
    Q_OBJECT

public:
    explicit CPlotSplitterWnd(QWidget* parent = nullptr);

    bool PlotShown() const { return m_PlotShown; }
    // Both panes are in place (the frame sets it once it has added them).
    void SetReady() { m_Ready = true; }

    // Opens the plot side: the editor keeps half the width, at least 200 pixels.
    void OpenPlot();
    // Shuts the plot side for good, until OpenPlot.
    void ClosePlot();
    // The editor takes the whole width.
    void CollapsePlot();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void KeepCollapsed();

    bool m_PlotShown = false;
    bool m_Ready = false;
};

}  // namespace ovra
