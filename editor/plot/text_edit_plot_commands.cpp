// TextEditPlot: the "Plotting" toolbar's commands with their enable and
// check rules, the speed list, and the chart's clicks and zooms.
#include "editor/plot/plot_command_ids.h"
#include "editor/plot/plot_scale.h"
#include "editor/plot/text_edit_plot.h"

#include <algorithm>

namespace ovra {

namespace plot_id = plot_command;

// Answers for the chart's own commands and returns false for others, which HandleCommand takes as
// "not mine". The state is reset first, so a case that leaves a flag alone, such as refresh, keeps
// the CommandUiState default.
bool TextEditPlot::UpdateCommandUi(int command, CommandUiState& state)
{
    state = CommandUiState{};
    const bool playing = m_Animation.Playing;
    const bool is2D = m_View.ViewMode == 1;
    switch (command) {
    case plot_id::kGoToStart:
    case plot_id::kFastBack:
    case plot_id::kStepBack:
    case plot_id::kPlay:
    case plot_id::kStepForward:
    case plot_id::kFastForward:
    case plot_id::kGoToEnd: state.enabled = !playing; return true;
    case plot_id::kPause: state.enabled = playing; return true;
    case plot_id::kRefresh: return true;
    case plot_id::k3DOption:
        state.enabled = m_View.ViewMode == 2;
        state.checked = m_Option3D;
        return true;
    case plot_id::k2DOption:
        state.enabled = is2D;
        state.checked = m_Option2D;
        return true;
    case plot_id::kPlaneXY:
    case plot_id::kPlaneYZ:
    case plot_id::kPlaneXZ:
    case plot_id::kLatheView: {
        const std::int32_t plane = command == plot_id::kPlaneXY   ? kPlaneXY
                                   : command == plot_id::kPlaneYZ ? kPlaneYZ
                                   : command == plot_id::kPlaneXZ ? kPlaneXZ
                                                             : kLathePlane;
        state.enabled = is2D;
        state.checked = m_View.PlaneView == plane;
        return true;
    }
    case plot_id::kZoomToFit: state.enabled = is2D; return true;
    case plot_id::kLatheMode: state.checked = m_View.LatheMode; return true;
    default: return false;
    }
}

// True means the command belongs to the plot, even when it was dropped. The enable rule is asked
// again here, so the toolbar's look and what a command may do come from one place.
bool TextEditPlot::HandleCommand(int command)
{
    CommandUiState state;
    if (!UpdateCommandUi(command, state))
        return false;
    if (!state.enabled)
        return true;   // a disabled button's command arriving late is dropped
    switch (command) {
    case plot_id::kRefresh:
        RebuildPath();
        DetectLatheView();
        update();
        ShowFullPath();
        break;
    case plot_id::k3DOption: ToggleOption(m_Option3D); break;
    case plot_id::k2DOption: ToggleOption(m_Option2D); break;
    case plot_id::kPlaneXY: OnPlaneCommand(kPlaneXY); break;
    case plot_id::kPlaneYZ: OnPlaneCommand(kPlaneYZ); break;
    case plot_id::kPlaneXZ: OnPlaneCommand(kPlaneXZ); break;
    // Choosing the lathe plane a second time skips the rebuild. The plane has to be stored before
    // OnLatheCommand, because the path is rebuilt for the plane then in force.
    case plot_id::kLatheView:
        if (m_View.PlaneView != kLathePlane) {
            m_View.PlaneView = kLathePlane;
            OnLatheCommand();
        }
        break;
    case plot_id::kLatheMode:
        m_View.LatheMode = !m_View.LatheMode;
        OnLatheCommand();
        break;
    case plot_id::kZoomToFit: FitZoomWindow(); break;
    // Unknown ids were turned away by UpdateCommandUi, so what arrives here is one of the playback
    // buttons.
    default: OnAnimationCommand(command); break;
    }
    StateChanged();
    return true;
}

// Turns a playback button into a signed Step: with Speed 10, fast back gives -10, fast forward 10,
// and the single steps -1 and 1. Play returns after starting its timer, while the other buttons
// share the StartTick at the end.
void TextEditPlot::OnAnimationCommand(int command)
{
    PlotAnimation& a = m_Animation;
    switch (command) {
    case plot_id::kGoToStart:
        a.DrawnCount = 0;
        a.Step = 0;
        break;
    case plot_id::kFastBack: a.Step = -a.Speed; break;
    case plot_id::kStepBack: a.Step = -1; break;
    case plot_id::kPause:
        m_Timers->Stop(kPlayTimer);
        a.Playing = false;
        // Without this the playing speed would still be in Step when StartTick runs below.
        a.Step = 0;
        break;
    case plot_id::kPlay:
        a.Step = a.Speed;
        a.Playing = true;
        a.RewindAtEnd = true;
        m_Timers->Start(kPlayTimer, kPlayIntervalMs);
        return;
    case plot_id::kStepForward: a.Step = 1; break;
    case plot_id::kFastForward: a.Step = a.Speed; break;
    case plot_id::kGoToEnd:
        a.DrawnCount = PlotAnimation::kAll;
        a.Step = 0;
        a.RewindAtEnd = false;
        break;
    default: return;
    }
    StartTick();
}

// Flips whichever member it is given and hands the new value to the chart's grid. The 3D and 2D
// options are enabled in different view modes, so the grid follows the option of the view on
// screen.
void TextEditPlot::ToggleOption(bool& option)
{
    option = !option;
    if (m_Chart)
        m_Chart->SetGrid(option);
    update();
}

void TextEditPlot::OnPlaneCommand(std::int32_t plane)
{
    if (m_View.PlaneView == plane)
        return;
    // Must be read before PlaneView is overwritten on the next line.
    const bool leavingLathe = m_View.PlaneView == kLathePlane;
    m_View.PlaneView = plane;
    // The lathe plane halved X and added the mirror: without lathe mode the
    // path must be drawn again in full size.
    if (leavingLathe && !m_View.LatheMode) {
        m_Interpreter.Bounds().Clear();
        RebuildPath();
        FitZoomWindow();
    }
    ShowFullPath();
}

// Shared by the lathe plane button and the lathe mode switch, both of which change the drawn path.
// The caller sets the new plane or mode first.
void TextEditPlot::OnLatheCommand()
{
    // Cleared ahead of the rebuild so that extents of the former drawing do not linger in the
    // bounds, which become the zoom window below.
    m_Interpreter.Bounds().Clear();
    RebuildPath();
    if (m_View.ViewMode == 1) {
        m_ZoomWindow = m_Interpreter.Bounds();
        SetScale2D(m_ZoomWindow);
    }
    update();
    ShowFullPath();
}

// While paused the speed is only remembered, and the next play, fast back or fast forward reads
// it. During play Step is replaced at once; play runs forward, so the positive value is right.
void TextEditPlot::OnSpeedChanged(int speed)
{
    m_Animation.Speed = speed;
    if (m_Animation.Playing)
        m_Animation.Step = speed;
}

// --- the chart's signals ---

void TextEditPlot::OnChartPointClicked(int series, quint64 point)
{
    // The chart numbers the series it was handed on the last tick, which
    // leaves out visible keys without a series in the path.
    if (series < 0 || static_cast<std::size_t>(series) >= m_ChartSeries.size())
        return;
    const SeriesKey key = m_ChartSeries[static_cast<std::size_t>(series)];
    const PathCollector& path = m_Interpreter.Path();
    // The path may have been rebuilt since the tick that filled m_ChartSeries, so both the key and
    // the slot are checked against the present path before PointAt.
    if (!path.HasSeries(key) || point >= path.SlotCount())
        return;
    const PathPoint clicked = path.PointAt(key, point);
    // A gap point stands for no drawn position, so the click leaves the cursor where it was.
    if (IsGapPoint(clicked))
        return;
    m_Document.MoveTo(TextPosition{static_cast<std::size_t>(clicked.line), 0});
    m_Document.UpdateAllViews(nullptr);
    ShowEditorPosition();
}

// A click beside the points turns their markers on or off. The repaint is left to a timer that
// fires after kRepaintDelayMs.
void TextEditPlot::OnChartBackgroundClicked()
{
    m_HotSpotToggle = !m_HotSpotToggle;
    if (m_Chart)
        m_Chart->SetPointMarkers(m_HotSpotToggle);
    m_Timers->Start(kRepaintTimer, kRepaintDelayMs);
}

void TextEditPlot::OnChartZoomed(double horizontalMin, double horizontalMax, double verticalMin, double verticalMax)
{
    // The chart reports only the two axes it shows. They are mapped back to the plane's real axes,
    // the third axis keeps its range in m_ZoomWindow, and the whole window then sets the scale.
    const PlaneAxes axes = AxesOfPlane(m_View.PlaneView);
    SetRange(m_ZoomWindow, axes.horizontal, {horizontalMin, horizontalMax});
    SetRange(m_ZoomWindow, axes.vertical, {verticalMin, verticalMax});
    SetScale2D(m_ZoomWindow);
}

}  // namespace ovra
