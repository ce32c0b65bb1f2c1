// TextEditPlot: opening and closing the chart, rebuilding the path, the
// chart's settings and scales, and the animation ticks.
#include "editor/plot/text_edit_plot.h"

#include "editor/plot/plot_command_ids.h"
#include "editor/plot/plot_scale.h"
#include "editor/view/text_edit_view.h"
#include "platform/ui/chart/path_chart.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/wait_cursor.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <string>

namespace ovra {

using platform::PathChartMode;

namespace {

std::u16string SeriesLabel(SeriesKey key)
{
    switch (key) {
    case RapidSeries: return u"RAPID";
    case NoToolSeries: return u"ON";
    case MirrorSeries: return u"LATHE";
    default: {
        const std::string text = "T" + std::to_string(key);
        return {text.begin(), text.end()};
    }
    }
}

}  // namespace

// The boxes start ticked, as LegendBox does, so widgets and legend agree before the first click.
// They stay hidden until the legend is laid out.
TextEditPlot::TextEditPlot(TextEditDocument& document, QWidget* parent, BackplotLimits limits)
    : QWidget(parent), m_Document(document), m_Interpreter(document, m_View, limits)
{
    setObjectName(QStringLiteral("TextEditPlot"));
    m_ChartFactory = [] { return std::make_unique<platform::PathChart>(); };
    SetTimers(std::make_unique<QtPlotTimers>());
    for (int i = 0; i < kLegendBoxCount; ++i) {
        auto* box = new QCheckBox(this);
        SetControlId(box, kLegendFirstBoxId + i);
        box->setChecked(true);
        box->hide();
        // QCheckBox emits clicked for the user's clicks and not for setChecked, so ticks set from
        // code do not come back through OnLegendCheck.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { OnLegendCheck(i, checked); });
        m_LegendButtons[static_cast<std::size_t>(i)] = box;
    }
    m_Document.AddObserver(this);
}

TextEditPlot::~TextEditPlot()
{
    // No tick may run into a half-destroyed pane.
    m_Timers.reset();
    m_Document.RemoveObserver(this);
    DestroyChart();
}

// StartTick and CloseChart use the timers without a test, so a set must be in place before a plot
// opens.
void TextEditPlot::SetTimers(std::unique_ptr<PlotTimers> timers)
{
    m_Timers = std::move(timers);
    if (m_Timers)
        m_Timers->SetHandler([this](int id) { OnTimer(id); });
}

void TextEditPlot::OnUpdate(const TextEditDocument&)
{
    update();
}

void TextEditPlot::RefreshForSettings()
{
    if (!ShowsChart())
        return;
    update();
    RebuildPath();
    ShowFullPath();
}

// --- opening and closing ---

void TextEditPlot::OpenChart(PathChartMode mode)
{
    // A switch between 2D and 3D makes a fresh chart: its 3D turn and zoom
    // start over.
    DestroyChart();
    // The factory may return null. The callers go on all the same, which is why the functions that
    // drive the chart test m_Chart first.
    if (m_ChartFactory)
        m_Chart = m_ChartFactory();
    if (!m_Chart)
        return;
    m_ChartWidget = dynamic_cast<QWidget*>(m_Chart.get());
    if (m_ChartWidget != nullptr) {
        m_ChartWidget->setParent(this);
        SetControlId(m_ChartWidget, mode == PathChartMode::k3D ? plot_command::kChart3DId : plot_command::kChart2DId);
        if (auto* chart = qobject_cast<platform::PathChart*>(m_ChartWidget)) {
            connect(chart, &platform::PathChart::pointClicked, this, &TextEditPlot::OnChartPointClicked);
            connect(chart, &platform::PathChart::backgroundClicked, this, &TextEditPlot::OnChartBackgroundClicked);
            connect(chart, &platform::PathChart::zoomed, this, &TextEditPlot::OnChartZoomed);
        }
    }
    m_Chart->SetMode(mode);
    UpdateLegend();
    // setParent leaves a widget hidden, so it needs its own show, made once the mode and the
    // layout are set.
    if (m_ChartWidget != nullptr)
        m_ChartWidget->show();
}

void TextEditPlot::DestroyChart()
{
    // m_ChartWidget points at the same object as m_Chart and is cleared first, so it never
    // dangles. A destroyed QObject leaves its parent's list of children, so the pane does not
    // delete the chart a second time.
    m_ChartSeries.clear();
    m_ChartWidget = nullptr;
    m_Chart.reset();
}

void TextEditPlot::Show3D()
{
    if (m_View.ViewMode == 2)
        return;
    // Coming from a closed pane or the lathe plane starts with fresh bounds; coming from any other
    // 2D plane keeps the bounds and the zoom window.
    const bool reset = m_View.ViewMode == 0 || m_View.PlaneView == kLathePlane;
    OpenChart(PathChartMode::k3D);
    // Set before the rebuild, because SetupChart picks the titles and the grid by ViewMode.
    m_View.ViewMode = 2;
    PathBounds& bounds = m_Interpreter.Bounds();
    if (reset)
        bounds.Clear();
    RebuildPath();
    // The bounds are the interpreter's own, so this call may turn NaN limits into 0 there. The
    // zoom window is copied afterwards and gets the cleaned values.
    SetScale3D(bounds);
    if (reset)
        m_ZoomWindow = bounds;
    ShowFullPath();
}

void TextEditPlot::Show2D()
{
    if (m_View.ViewMode == 1)
        return;
    const std::int32_t previous = m_View.ViewMode;
    // From a closed pane the zoom window becomes the new path's bounds. From 3D on a plane other
    // than the lathe's, the window the user had is put back after the rebuild.
    const bool reset = previous == 0 || m_View.PlaneView == kLathePlane;
    const PathBounds kept = m_ZoomWindow;
    OpenChart(PathChartMode::k2D);
    m_View.ViewMode = 1;
    if (reset) {
        m_Interpreter.Bounds().Clear();
        RebuildPath();
        m_ZoomWindow = m_Interpreter.Bounds();
    } else {
        RebuildPath();
        m_ZoomWindow = kept;
    }
    // Needs the tools that RebuildPath has just read. It is tried only when the pane was closed,
    // so a return from 3D keeps the chosen plane.
    if (previous == 0)
        DetectLatheView();
    // Comes after the detection, which may have replaced the zoom window.
    SetScale2D(m_ZoomWindow);
    ShowFullPath();
}

void TextEditPlot::CloseChart()
{
    if (m_View.ViewMode == 0)
        return;
    // The animation stops with its chart: ticks without one would run on
    // with nothing to draw.
    m_Timers->Stop(kPlayTimer);
    m_Timers->Stop(kSingleTickTimer);
    m_Timers->Stop(kRepaintTimer);
    m_Animation.Playing = false;
    DestroyChart();
    // The chart reads the path in place, so the path is emptied only after the chart is gone.
    m_Interpreter.ResetPath();
    m_View.ViewMode = 0;
    UpdateLegend();
    update();
    StateChanged();
}

// One tool with a four-digit number is enough to switch to the lathe plane. Without one the plane
// stays as it is; nothing here switches back.
void TextEditPlot::DetectLatheView()
{
    const ToolTable& tools = m_Interpreter.Tools();
    const bool lathe =
        std::any_of(tools.begin(), tools.end(), [](const auto& entry) { return entry.second.FourDigitNumber; });
    if (!lathe || m_View.ViewMode != 1 || m_View.PlaneView == kLathePlane)
        return;
    m_Interpreter.Bounds().Clear();
    // Set before RebuildPath so that the path is interpreted and the legend laid out with the new
    // plane in the view state.
    m_View.PlaneView = kLathePlane;
    RebuildPath();
    m_ZoomWindow = m_Interpreter.Bounds();
    SetScale2D(m_ZoomWindow);
}

// --- path and chart ---

void TextEditPlot::RebuildPath()
{
    // The chart reads the path's series in place: it lets go of them before
    // the interpreter refills the path.
    if (m_Chart)
        m_Chart->Clear();
    // From here until the next AnimationTick the chart has no series; a rebuild alone draws
    // nothing, so callers follow it with ShowFullPath or leave it to a running play timer.
    m_ChartSeries.clear();
    {
        // The inner block ends the wait cursor before the chart is set up.
        WaitCursor wait;
        // The interpreter takes its colours from this palette, so new settings must go in before
        // the rebuild to show in the path.
        m_Interpreter.SetPalette(SeriesPalette{m_Colors.Rapid, m_Colors.ToolColors});
        m_Interpreter.RebuildPath();
    }
    SetupChart();
    UpdateLegend();
    update();
}

void TextEditPlot::ApplyBackgroundColors()
{
    if (m_Chart)
        m_Chart->SetBackground(m_Colors.UpperBackground, m_Colors.LowerBackground);
    update();
}

void TextEditPlot::SetupChart()
{
    if (!m_Chart)
        return;
    ApplyBackgroundColors();
    m_Chart->SetTextColor(m_Colors.Text);
    m_Chart->SetMissingValue(GapValue);
    if (m_View.ViewMode == 2) {
        m_Chart->ResetView3D();
        // The second place is the one AnimationTick gives to the vertical axis in 2D; here Z takes
        // it. The 2D titles depend on the plane and are set on each tick instead.
        m_Chart->SetAxisTitles(u"X-Axis", u"Z-Axis", u"Y-Axis");
        m_Chart->SetGrid(m_Option3D);
    } else {
        m_Chart->SetGrid(m_Option2D);
    }
    m_Chart->Refresh();
}

void TextEditPlot::SetScale2D(const PathBounds& extent)
{
    if (!m_Chart)
        return;
    // Only the chart gets the widened ranges; the extent passed in, often m_ZoomWindow, keeps its
    // own limits.
    const Ranges2D ranges = EqualScaleRanges2D(extent, m_View.PlaneView);
    m_Chart->SetRanges2D(ranges.horizontal, ranges.vertical);
}

void TextEditPlot::SetScale3D(PathBounds& bounds)
{
    // Worked out even without a chart, since the call also replaces NaN limits in the caller's
    // bounds.
    const Ranges3D ranges = EqualScaleRanges3D(bounds);
    if (m_Chart)
        m_Chart->SetRanges3D(ranges.x, ranges.y, ranges.z);
}

void TextEditPlot::FitZoomWindow()
{
    // Only the 2D view has a zoom window to fit; in 3D this is just a repaint.
    if (m_View.ViewMode == 1) {
        m_ZoomWindow = m_Interpreter.Bounds();
        SetScale2D(m_ZoomWindow);
    }
    update();
}

void TextEditPlot::ShowFullPath()
{
    // While playing, the counter is left alone and the play timer goes on drawing. Otherwise the
    // counter is set to the whole path and a single tick draws it later, from OnTimer.
    if (!m_Animation.Playing) {
        m_Animation.ShowAll();
        StartTick();
    }
    StateChanged();
}

// --- animation ---

void TextEditPlot::StartTick()
{
    // Starting a running timer restarts it, so several requests made before it fires end in one
    // tick.
    m_Timers->Start(kSingleTickTimer, kSingleTickMs);
}

void TextEditPlot::OnTimer(int id)
{
    if (!m_Chart)
        return;
    if (id == kRepaintTimer) {
        m_Timers->Stop(kRepaintTimer);
        update();
        return;
    }
    if (id != kPlayTimer && id != kSingleTickTimer)
        return;
    AnimationTick(id);
    // The timers repeat until stopped; this stop is what makes the tick a single one.
    if (id == kSingleTickTimer)
        m_Timers->Stop(kSingleTickTimer);
    StateChanged();
}

// Both timers do the same work here, so the id is not used: advance the counter, give the chart
// its series up to that count, then move the caret to the last block drawn.
void TextEditPlot::AnimationTick(int)
{
    const PathCollector& path = m_Interpreter.Path();
    const std::uint64_t slotCount = path.SlotCount();
    const std::uint64_t drawn = m_Animation.NextCount(slotCount);

    CollectVisibleSeries();
    std::vector<platform::PathSeriesView> series;
    m_ChartSeries.clear();
    const ToolTable& tools = m_Interpreter.Tools();
    for (const SeriesKey key : m_VisibleSeries) {
        const platform::PathSeriesSource* source = path.Source(key);
        // A ticked series without points in the path is left out, so m_ChartSeries can be shorter
        // than m_VisibleSeries.
        if (source == nullptr)
            continue;
        platform::PathSeriesView view;
        view.label = SeriesLabel(key);
        if (key == RapidSeries) {
            view.color = m_Colors.Rapid;
            view.style = platform::PathLineStyle::kDashed;
        } else if (const auto found = tools.find(key); found != tools.end()) {
            view.color = found->second.Colour;
        }
        view.source = source;
        // The series share their slot numbers, so one count cuts them all off at the same point of
        // the program.
        view.count = drawn;
        series.push_back(std::move(view));
        // Pushed together with its view, so an index into the chart's series finds the right key
        // here.
        m_ChartSeries.push_back(key);
    }
    // Reads m_ChartSeries, so it has to follow the loop that fills it.
    std::uint64_t line = LastDrawnLine(drawn);
    m_Chart->SetSeries(std::move(series));
    if (m_View.ViewMode == 1) {
        // Applied on every tick, so the user's zoom holds while the path grows.
        SetScale2D(m_ZoomWindow);
        const PlaneAxes axes = AxesOfPlane(m_View.PlaneView);
        m_Chart->SetPlaneAxes(axes.horizontal, axes.vertical);
        m_Chart->SetAxisTitles(AxisTitle(axes.horizontal), AxisTitle(axes.vertical), u"");
    }

    const PlotAnimation::TickEnd end = m_Animation.FinishTick(drawn, slotCount);
    if (end.ended)
        m_Timers->Stop(kPlayTimer);
    if (end.rewound)
        line = 0;
    MoveCaretToLine(line);
}

std::uint64_t TextEditPlot::LastDrawnLine(std::uint64_t drawn) const
{
    // Lines never decrease along the slots (points are added in program
    // order, nested passes keep their cycle's line), so the last slot that
    // holds a drawn point has the largest line; the mirror's points carry
    // line 0 and never raise it.
    const PathCollector& path = m_Interpreter.Path();
    // With 5 slots drawn and only gaps in the last, slot index 4 is passed over and index 3 gives
    // the line. Counting down to 1 and reading slot - 1 keeps the unsigned counter from wrapping.
    // Only series on the chart are read, so an unticked tool does not move the caret.
    for (std::uint64_t slot = drawn; slot > 0; --slot) {
        bool found = false;
        std::uint64_t line = 0;
        for (const SeriesKey key : m_ChartSeries) {
            const PathPoint point = path.PointAt(key, slot - 1);
            if (IsGapPoint(point))
                continue;
            found = true;
            // Several series can hold a point in one slot, such as a tool and its mirror, so the
            // largest line wins.
            line = std::max(line, point.line);
        }
        if (found)
            return line;
    }
    return 0;
}

void TextEditPlot::MoveCaretToLine(std::uint64_t line)
{
    // The caret moves first, because ShowEditorPosition scrolls to wherever the document's caret
    // is.
    m_Document.MoveTo(TextPosition{static_cast<std::size_t>(line), 0});
    m_Document.UpdateAllViews(nullptr);
    ShowEditorPosition();
}

namespace {

// Whether the widget's MDI child is the current one (or it has none). A
// focus given inside another child would make that child the active one.
bool InCurrentFrame(const QWidget* widget)
{
    for (const QWidget* parent = widget; parent != nullptr; parent = parent->parentWidget()) {
        // The nearest MDI child above the widget decides; a child without an area counts as
        // current.
        if (const auto* frame = qobject_cast<const QMdiSubWindow*>(parent))
            return frame->mdiArea() == nullptr || frame->mdiArea()->currentSubWindow() == frame;
    }
    return true;
}

}  // namespace

void TextEditPlot::ShowEditorPosition()
{
    if (m_EditView == nullptr)
        return;
    m_EditView->ScrollToPosition(m_Document.Caret());
    // The status bar shows the active program's caret: a plot of a frame in
    // the background leaves it alone.
    const bool current = InCurrentFrame(m_EditView);
    if (current)
        m_EditView->ReportCaretPosition();
    // While playing, the editor only scrolls; taking the focus here would pull it away from the
    // user on every tick.
    if (!m_Animation.Playing) {
        m_EditView->update();
        // The editor becomes its frame's active view; a plot of a frame in
        // the background (a settings push rebuilds them all) must not bring
        // its frame forward.
        if (current)
            m_EditView->setFocus();
    }
}

void TextEditPlot::StateChanged()
{
    if (m_StateChanged)
        m_StateChanged();
}

}  // namespace ovra
