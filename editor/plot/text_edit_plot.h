#pragma once

// The backplot pane: the right-hand side of the editor's child frame. It
// hosts the path chart, the legend of check boxes at its right edge and the
// animation that draws the interpreted path point by point while the
// editor's caret follows the block being drawn.
//
// The interpretation is BackplotInterpreter's, the counter PlotAnimation's,
// the legend PlotLegend's; the chart is reached through its typed operations,
// so tests may put a recording stand-in in its place. UI thread only.

#include "editor/backplot/backplot_interpreter.h"
#include "editor/backplot/plot_view_state.h"
#include "editor/plot/plot_animation.h"
#include "editor/plot/plot_legend.h"
#include "editor/plot/plot_notice.h"
#include "editor/plot/plot_timers.h"
#include "nc/backplot_colors.h"
#include "nc/text_edit_document.h"
#include "platform/ui/chart/path_chart_operations.h"
#include "platform/ui/command_routing.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;

namespace ovra {

class TextEditView;

class TextEditPlot final : public QWidget, public TextEditDocumentObserver, public CommandReceiver {
    Q_OBJECT

public:
    // Makes the chart of a plot that opens; the pane owns what it returns. A
    // chart that is a QWidget becomes the pane's child and its signals reach
    // the pane; any other is driven through its operations alone.
    using ChartFactory = std::function<std::unique_ptr<platform::PathChartOperations>()>;

    // The document outlives the pane (the child frame destroys the pane first).
    // Tests lower the limits to reach the truncated path with a short program.
    explicit TextEditPlot(TextEditDocument& document, QWidget* parent = nullptr, BackplotLimits limits = {});
    ~TextEditPlot() override;

    // --- set-up (tests; the frame leaves the defaults) ---
    void SetChartFactory(ChartFactory factory) { m_ChartFactory = std::move(factory); }
    void SetTimers(std::unique_ptr<PlotTimers> timers);
    // The editor view the caret follows in (scrolled, activated).
    void SetEditView(TextEditView* view) { m_EditView = view; }
    // Runs when the state the plot commands show may have changed (a tick,
    // a command): the frame refreshes its toolbar.
    void SetStateChangedHook(std::function<void()> hook) { m_StateChanged = std::move(hook); }

    // --- the settings the application copies in ---
    const BackplotColors& Colors() const { return m_Colors; }
    void SetColors(const BackplotColors& colors) { m_Colors = colors; }
    bool BlockSkip() const { return m_View.BlockSkip; }
    void SetBlockSkip(bool on) { m_View.BlockSkip = on; }
    // A chart is open (2D or 3D): the pane shows a path.
    bool ShowsChart() const { return m_View.ViewMode != 0; }
    // The settings push: repaint, rebuild and show the whole path when a
    // chart is open.
    void RefreshForSettings();

    // --- opening and closing (the child frame) ---
    void Show2D();
    void Show3D();
    void CloseChart();

    // --- path and chart ---
    void RebuildPath();
    void ShowFullPath();
    void SetupChart();
    void ApplyBackgroundColors();
    void SetScale2D(const PathBounds& extent);
    void SetScale3D(PathBounds& bounds);
    void FitZoomWindow();
    // The lathe program check after the 2D plot opens and on refresh.
    void DetectLatheView();

    // --- animation ---
    // One timer's event (1001, 1002, 1005); nothing without a chart.
    void OnTimer(int id);
    void OnSpeedChanged(int speed);

    // --- legend ---
    // Box `index` (0-49) was clicked and now shows `checked`.
    void OnLegendCheck(int index, bool checked);
    void CollectVisibleSeries();

    // --- the chart's signals ---
    void OnChartPointClicked(int series, quint64 point);
    void OnChartBackgroundClicked();
    void OnChartZoomed(double horizontalMin, double horizontalMax, double verticalMin, double verticalMax);
    // The editor scrolls to the document's caret; when not playing it
    // repaints and takes the focus.
    void ShowEditorPosition();

    // --- commands (CommandReceiver; ids in editor/plot/plot_command_ids.h) ---
    bool HandleCommand(int command) override;
    bool UpdateCommandUi(int command, CommandUiState& state) override;

    // --- state, for the frame and tests ---
    const PlotViewState& ViewState() const { return m_View; }
    const PlotAnimation& Animation() const { return m_Animation; }
    const PathBounds& ZoomWindow() const { return m_ZoomWindow; }
    const PathBounds& Bounds() const { return m_Interpreter.Bounds(); }
    const BackplotInterpreter& Interpreter() const { return m_Interpreter; }
    const PlotLegend& Legend() const { return m_Legend; }
    const std::vector<SeriesKey>& VisibleSeries() const { return m_VisibleSeries; }
    // The keys handed to the chart on the last tick, in the chart's order.
    const std::vector<SeriesKey>& ChartSeries() const { return m_ChartSeries; }
    bool Option3D() const { return m_Option3D; }
    bool Option2D() const { return m_Option2D; }
    bool HotSpotToggle() const { return m_HotSpotToggle; }
    platform::PathChartOperations* Chart() const { return m_Chart.get(); }
    QWidget* ChartWidget() const { return m_ChartWidget; }
    QCheckBox* LegendButton(int index) const { return m_LegendButtons.at(static_cast<std::size_t>(index)); }
    const PlotTimers& Timers() const { return *m_Timers; }
    // The lines of "Plot truncated" in the legend column; none while the
    // whole path is drawn.
    const PlotNotice& TruncatedNotice() const { return m_TruncatedNotice; }
    // The chart's width; the legend column takes the rest of the pane.
    int ChartWidth() const { return m_LegendLayout.chartWidth; }

    // TextEditDocumentObserver: the text changed, repaint.
    void OnUpdate(const TextEditDocument& document) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Opens a chart in `mode` on the pane: a new one, or the open one switched.
    void OpenChart(platform::PathChartMode mode);
    void DestroyChart();
    void StartTick();
    void AnimationTick(int id);
    void MoveCaretToLine(std::uint64_t line);
    void OnPlaneCommand(std::int32_t plane);
    void OnLatheCommand();
    void OnAnimationCommand(int command);
    void ToggleOption(bool& option);
    // Lays out the legend's boxes and the chart for the pane's size.
    void UpdateLegend();
    void StateChanged();
    std::uint64_t LastDrawnLine(std::uint64_t drawn) const;

    TextEditDocument& m_Document;
    TextEditView* m_EditView = nullptr;
    PlotViewState m_View;
    BackplotInterpreter m_Interpreter;
    BackplotColors m_Colors;
    PlotAnimation m_Animation;
    PlotLegend m_Legend;
    LegendLayout m_LegendLayout;
    PlotNotice m_TruncatedNotice;
    std::array<QCheckBox*, kLegendBoxCount> m_LegendButtons{};   // children
    std::vector<SeriesKey> m_VisibleSeries;
    std::vector<SeriesKey> m_ChartSeries;
    PathBounds m_ZoomWindow;
    bool m_Option3D = false;
    bool m_Option2D = false;
    bool m_HotSpotToggle = false;

    ChartFactory m_ChartFactory;
    std::unique_ptr<platform::PathChartOperations> m_Chart;
    QWidget* m_ChartWidget = nullptr;   // m_Chart as a widget, when it is one
    std::unique_ptr<PlotTimers> m_Timers;
    std::function<void()> m_StateChanged;
};

}  // namespace ovra
