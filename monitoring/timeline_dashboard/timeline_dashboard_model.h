#pragma once

#include "foundation/time_ticks.h"
#include "machines/history/machine_history.h"
#include "machines/registry/machine_specifier.h"
#include "monitoring/charts/state_legend.h"
#include "monitoring/table_dashboard/monitoring_list.h"
#include "monitoring/timeline_dashboard/timeline_text_line.h"
#include "platform/core/drawing/rect.h"
#include "platform/core/drawing/scroll_model.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ovra {

class MachineRegistry;

// A machine row of the timeline dashboard: the text line from top to top +
// text height, the timeline band below it to top + block height. Pixels
// before scrolling.
struct TimelineRow {
    std::int64_t line = 0;
    int top = 0;
    int text_height = 0;
    int block_height = 0;
};

// What a row shows beside its timeline, worked out when its copy is taken
// rather than at every paint: each is a pass over the whole history.
struct TimelineRowFigures {
    Ticks taken = 0;           // the time `text` was read at
    TimelineTextInputs text;   // from the live history
    StateLegend states;        // the copy's states up to its collection, every (name, colour) pair
};

// A time window, start at the left of the plot.
struct TimeWindow {
    Ticks start = 0;
    Ticks end = 0;

    friend bool operator==(const TimeWindow&, const TimeWindow&) = default;
};

// What the timeline dashboard computes, apart from its window: the rows and
// titles of "MonList.sys", the copies of the machines' histories and their
// common time window, the layout, scrolling, the zoom selection and the
// legend's state filter. The window paints and forwards input; tests drive
// this class without a display. UI thread only.
class TimelineDashboardModel {
public:
    static constexpr int kTitleHeight = 30;      // design units, scaled by the layout
    static constexpr int kRowTextHeight = 10;
    static constexpr int kBlockHeight = 45;
    static constexpr int kLegendRowHeight = 30;
    static constexpr int kAxisBandHeight = 30;
    static constexpr int kFirstRowGap = 3;       // between the legend band and the first row
    static constexpr int kScrollStep = 30;       // line and page of the scroll bar
    static constexpr Ticks kWindowEndStep = 5 * kTicksPerMinute;
    static constexpr int kMinFontMultiplier = 25;
    static constexpr int kMaxFontMultiplier = 400;

    using Rows = std::array<std::optional<TimelineRow>, MonitoringList::kSlotCount>;
    using Snapshots = std::map<MachineSpecifier, MachineHistory>;

    // --- the list ---
    // Titles and a row for each machine slot of the list (its line number).
    void SetList(const MonitoringList& list);
    const Rows& RowSlots() const { return rows_; }
    const std::vector<MonitoringTitle>& MainTitles() const { return main_titles_; }
    const std::vector<MonitoringTitle>& Subtitles() const { return subtitles_; }
    int MachineCount() const { return machine_count_; }

    // --- the histories and the time window ---
    // Copies each row's machine history (under the machine's lock) over its
    // earlier copy; while refreshing, a copy that holds records gets a status
    // of kind none at `now`, so its last state ends now. Copies without any
    // status record (a history not arrived yet) leave earliest and latest
    // alone. Each row's figures are worked out anew at `now`: the text
    // line's inputs in the same hold, the states of the copy after it.
    void CollectSnapshots(MachineRegistry& registry, Ticks now);
    // The one-second rebuild: earliest and latest start again, then every
    // row is collected. The copies are assigned over the earlier ones, which
    // keeps their storage: only rows have copies, so nothing else is left.
    void RecollectSnapshots(MachineRegistry& registry, Ticks now);
    // Window = earliest .. CeilTimeOfDay(latest, 5 min); empty (0 .. 0) when
    // no copy holds a record.
    void ResetWindow();
    const Snapshots& SnapshotMap() const { return snapshots_; }
    // The text line's inputs again for every row whose were read a second or
    // more before `now` (or after it): a frozen window's text keeps following
    // the machines at the pace of a refreshing one, without reading every
    // history at every paint.
    void RefreshStaleTexts(MachineRegistry& registry, Ticks now);
    // The figures of the row in slot `slot`; empty ones before a collection.
    const TimelineRowFigures& FiguresOf(std::size_t slot) const { return figures_[slot]; }
    // The states of every row's copy, in the legend's order.
    StateLegend Legend() const;
    // The row's copy; the shared empty history when it has none.
    const MachineHistory& SnapshotOf(const MachineSpecifier& machine) const;
    bool HasHistory() const { return earliest_ != INT64_MAX; }
    Ticks Earliest() const { return earliest_; }
    Ticks Latest() const { return latest_; }
    TimeWindow Window() const { return window_; }
    void SetWindow(TimeWindow window) { window_ = window; }
    // The window the strips are drawn over: its ends floored and ceiled to
    // the axis step of its span (10 s, 60 s or 600 s). The stored window
    // stays as it is.
    TimeWindow DrawnWindow() const;
    // Whether timelines and axis are drawn: some copy holds a record.
    bool ShowsTimelines() const { return HasHistory() && window_.start != window_.end; }

    // --- refresh, zoom and the legend filter ---
    bool Refreshing() const { return refreshing_; }
    void SetRefreshing(bool on) { refreshing_ = on; }
    bool Zoomed() const { return zoomed_; }
    // Selection off, the full window again, not zoomed, no state filter.
    void UndoZoom();
    const std::optional<std::string>& StateFilter() const { return state_filter_; }
    void ClearStateFilter() { state_filter_.reset(); }

    // The plot rectangle of the last paint: its left and right edges map to
    // the drawn window.
    void SetPlotRect(const Rect& plot) { plot_ = plot; }
    const Rect& PlotRect() const { return plot_; }

    // A left-button press at a client point. While refreshing it only
    // cancels a selection. Frozen, it records `legend_entry` (the legend
    // entry under the point, or none) for the release, and starts a
    // selection when the point lies on a row's block.
    void Press(Point point, const Rect& client, std::optional<std::string> legend_entry);
    // A move with the button held: the selection follows while the pointer
    // stays on a row's block and is cancelled when it leaves them.
    void Drag(Point point, const Rect& client);
    // The release: a selection zooms to the span between the press and
    // release x (each clamped to the plot's columns), mapped through the
    // drawn window; a press that recorded a legend entry toggles the filter
    // to that state alone (or back to all). Returns whether the window zoomed.
    bool Release(Point point);
    bool Selecting() const { return selecting_; }
    Point SelectionStart() const { return selection_start_; }
    Point SelectionEnd() const { return selection_end_; }

    // --- layout ---
    // Places titles and rows for `client_height` below a legend band of
    // `legend_entries` entries; then the scroll range.
    void Layout(int client_height, std::size_t legend_entries);
    int LegendBandHeight() const { return legend_band_; }
    int AxisBandHeight() const { return axis_band_; }
    int ContentHeight() const { return content_height_; }
    int BaseFontHeight() const { return base_font_height_; }
    // The row font's character height: base x multiplier / 100.
    int RowFontHeight() const;

    int FontMultiplier() const { return font_multiplier_; }
    void SetFontMultiplier(int percent);  // held to 25..400
    int ItemCount() const { return item_count_; }
    void SetItemCount(int count);         // held to 0..machine count

    // --- scrolling ---
    // Range 0 .. max(0, content + legend band - client height), page 30, the
    // position held to it.
    void UpdateScrollRange(int client_height);
    const ScrollModel& ScrollBar() const { return scroll_; }
    ScrollModel& ScrollBar() { return scroll_; }
    int ScrollPosition() const { return scroll_.Position(); }
    void Wheel(int wheel_delta);

    // --- hit tests ---
    // The first row in slot order whose block, as displayed, holds the point
    // (x within the client's columns); the invalid specifier when none.
    MachineSpecifier HitTestRow(Point point, const Rect& client) const;
    // The legend entry's state name under the point, in `legend` laid out in
    // five columns over the legend band; none outside the entries.
    std::optional<std::string> HitTestLegend(Point point, const Rect& client, const StateLegend& legend) const;

    // A row's bands as displayed.
    Rect TextBand(const TimelineRow& row, const Rect& client) const;
    Rect TimelineBand(const TimelineRow& row, const Rect& client) const;
    Rect TitleRect(const MonitoringTitle& title, const Rect& client) const;

private:
    Rows rows_;
    std::vector<MonitoringTitle> main_titles_;
    std::vector<MonitoringTitle> subtitles_;
    int machine_count_ = 0;

    Snapshots snapshots_;
    std::array<TimelineRowFigures, MonitoringList::kSlotCount> figures_;
    Ticks earliest_ = INT64_MAX;
    Ticks latest_ = 0;
    TimeWindow window_;

    bool refreshing_ = true;
    bool zoomed_ = false;
    bool selecting_ = false;
    Point selection_start_;
    Point selection_end_;
    std::optional<std::string> state_filter_;
    std::optional<std::string> pressed_state_;
    Rect plot_;

    int legend_band_ = 0;
    int axis_band_ = 0;
    int content_height_ = 0;
    int base_font_height_ = 0;
    int font_multiplier_ = 100;
    int item_count_ = 0;
    ScrollModel scroll_;
};

}  // namespace ovra
