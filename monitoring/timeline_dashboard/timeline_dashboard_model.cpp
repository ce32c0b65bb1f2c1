/*
 * Turns a monitoring list and copies of the machines' histories into the numbers that a timeline
 * display is painted from and hit-tested against. SetList fills the slots first, since collection,
 * layout and hit tests skip an empty slot. Collecting then copies the histories and widens
 * earliest and latest, from which ResetWindow takes the time window. Layout turns line numbers
 * into unscrolled pixel positions, and the band and hit-test methods subtract the scroll position
 * from these. Press, Drag and Release share the selection and the recorded legend entry, and act
 * only while the refresh is stopped.
 */
#include "monitoring/timeline_dashboard/timeline_dashboard_model.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/charts/history_map.h"
#include "monitoring/charts/legend_builders.h"
#include "monitoring/charts/state_legend.h"
#include "monitoring/charts/time_axis.h"

#include <algorithm>
#include <cmath>

namespace ovra {

namespace {

// A design-unit value times the layout's scale, truncated.
int Scaled(int value, double scale)
{
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined behaviour.
    return static_cast<int>(std::clamp(std::trunc(value * scale), -2147483648.0, 2147483647.0));
}

}  // namespace

// Rows keep their slot index, which also selects the entry in figures_ and the machine through
// SlotMachine. Their positions and heights stay 0 until Layout runs.
void TimelineDashboardModel::SetList(const MonitoringList& list)
{
    main_titles_ = list.main_titles;
    subtitles_ = list.subtitles;
    machine_count_ = list.machine_count;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        rows_[index].reset();
        if (const auto& slot = list.machine_slots[index]) {
            rows_[index] = TimelineRow{slot->line, 0, 0, 0};
        }
    }
}

// Earliest and latest are only ever widened here, so a caller that wants them to follow the
// present copies has to reset them first, as RecollectSnapshots does. The window itself is not
// touched; ResetWindow carries the new span over.
void TimelineDashboardModel::CollectSnapshots(MachineRegistry& registry, Ticks now)
{
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (!rows_[index]) {
            continue;
        }
        const MachineSpecifier machine = SlotMachine(index);
        MachineEntry& entry = registry.GetMachine(machine);  // the registry's lock is released here
        MachineHistory& copy = snapshots_[machine];
        TimelineRowFigures& figures = figures_[index];
        // A local copy of the state table lets the legend be built after the machine's lock is
        // gone.
        MachineStateTable states;
        {
            // The lock is held just for the copying and the text inputs; the legend's pass over
            // the history runs on the copy, so it does not hold up other users of the machine.
            LockedMachine locked(entry);
            copy = locked.History();
            figures.taken = now;
            figures.text = ReadTimelineTextInputs(locked.RawConfiguration(), locked.History(), now);
            states = locked.RawConfiguration().monitoring.states;
        }
        // Cleared before the empty check, so that a machine whose history has become empty does
        // not keep the states of its earlier copy.
        figures.states = StateLegend{};
        if (copy.statuses.empty()) {
            // No record yet (its first time reads 0, 1 January 1970): it
            // would stretch the common axis over half a century.
            continue;
        }
        // The closing status goes into the copy alone, after the text inputs were read from the
        // live history. It has to precede the lines below, because latest_ is taken from the
        // copy's last status.
        if (refreshing_) {
            copy.AddStatus(MachineStatus{}, now);
        }
        AddMachineStatesToLegend(figures.states, states, copy, now);
        earliest_ = std::min(earliest_, copy.FirstTime());
        latest_ = std::max(latest_, copy.CurrentStatusSince());
    }
}

void TimelineDashboardModel::RecollectSnapshots(MachineRegistry& registry, Ticks now)
{
    // INT64_MAX is also what HasHistory tests for: if no copy holds a record, it stays and the
    // dashboard counts as having no history.
    earliest_ = INT64_MAX;
    latest_ = 0;
    CollectSnapshots(registry, now);
}

void TimelineDashboardModel::RefreshStaleTexts(MachineRegistry& registry, Ticks now)
{
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        TimelineRowFigures& figures = figures_[index];
        // Text taken at 10.0 s is kept at 10.9 s and read again at 11.0 s. A clock set back makes
        // `now` smaller than `taken`, and then the text is read at once instead of waiting for the
        // clock to catch up.
        if (!rows_[index] || (now >= figures.taken && now - figures.taken < kTicksPerSecond)) {
            continue;
        }
        MachineEntry& entry = registry.GetMachine(SlotMachine(index));  // the registry's lock is released here
        LockedMachine locked(entry);
        figures.taken = now;
        figures.text = ReadTimelineTextInputs(locked.RawConfiguration(), locked.History(), now);
    }
}

// Merges the states stored at the last collection in slot order, without going through the
// histories again.
StateLegend TimelineDashboardModel::Legend() const
{
    StateLegend legend;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index]) {
            for (const StateLegendEntry& entry : figures_[index].states) {
                legend.Add(entry.name, entry.color);
            }
        }
    }
    return legend;
}

void TimelineDashboardModel::ResetWindow()
{
    // With a latest time of 14:02:10 the window ends at 14:05:00, so the end moves in five-minute
    // steps rather than with each collection.
    window_ = HasHistory() ? TimeWindow{earliest_, CeilTimeOfDay(latest_, kWindowEndStep)} : TimeWindow{};
}

// The lookup never inserts an entry. The reference points into the map, so a later collection
// changes the history behind it.
const MachineHistory& TimelineDashboardModel::SnapshotOf(const MachineSpecifier& machine) const
{
    const auto found = snapshots_.find(machine);
    return found != snapshots_.end() ? found->second : EmptyMachineHistory();
}

TimeWindow TimelineDashboardModel::DrawnWindow() const
{
    // The span is taken without its sign, so a window set with its end before its start still gets
    // a step for a positive length.
    const Ticks span = window_.end >= window_.start ? window_.end - window_.start : window_.start - window_.end;
    const Ticks step = TimeAxisStep(span);
    // With a step of 60 s, 10:00:20 to 10:07:40 is drawn as 10:00:00 to 10:08:00.
    return {FloorTimeOfDay(window_.start, step), CeilTimeOfDay(window_.end, step)};
}

void TimelineDashboardModel::UndoZoom()
{
    // Without this, the release of a drag still under way would zoom again straight after the
    // undo.
    selecting_ = false;
    ResetWindow();
    zoomed_ = false;
    state_filter_.reset();
}

void TimelineDashboardModel::Press(Point point, const Rect& client, std::optional<std::string> legend_entry)
{
    // What an earlier press left behind is dropped even while refreshing, so a press whose release
    // never arrived cannot affect this one.
    selecting_ = false;
    pressed_state_.reset();
    if (refreshing_) {
        return;
    }
    pressed_state_ = std::move(legend_entry);
    if (HitTestRow(point, client).IsValid()) {
        selecting_ = true;
        selection_start_ = selection_end_ = point;
    }
}

void TimelineDashboardModel::Drag(Point point, const Rect& client)
{
    if (!selecting_) {
        return;
    }
    if (HitTestRow(point, client).IsValid()) {
        selection_end_ = point;
    } else {
        // The cancel is final for this press: coming back onto a row does not resume the
        // selection. Titles and gaps between blocks count as leaving.
        selecting_ = false;
    }
}

bool TimelineDashboardModel::Release(Point point)
{
    if (refreshing_) {
        // The refresh started during the drag: zoom and filter wait for a
        // frozen display.
        selecting_ = false;
        pressed_state_.reset();
        return false;
    }
    bool zoomed_now = false;
    if (selecting_) {
        selecting_ = false;
        selection_end_ = point;
        const int left = plot_.left;
        const int right = plot_.right;
        // Ordering the two edges first meets std::clamp's demand that the lower bound not exceed
        // the upper. A plot without width is turned away by `right > left` below, before the
        // division.
        const int x0 = std::clamp(selection_start_.x, std::min(left, right), std::max(left, right));
        const int x1 = std::clamp(selection_end_.x, std::min(left, right), std::max(left, right));
        // Equal columns mean a click, or a drag wholly beyond one side of the plot, and leave the
        // window as it is.
        if (x0 != x1 && window_.start != window_.end && right > left) {
            // The strips were drawn over the drawn window: the span under
            // the pointer is the span of that window, not of the stored one.
            const TimeWindow drawn = DrawnWindow();
            const Ticks lo = std::min(drawn.start, drawn.end);
            const Ticks hi = std::max(drawn.start, drawn.end);
            const double width = static_cast<double>(right) - left;
            // With a plot from x 100 to 1100 drawn over 10:00 to 11:00, a drag between 350 and 600
            // gives the fractions 0.25 and 0.5, thus 10:15 to 10:30, in either direction. `drawn`
            // has to be taken before these two lines, since it derives from the window they
            // overwrite.
            window_.start = InterpolateTime((std::min(x0, x1) - static_cast<double>(left)) / width, lo, hi);
            window_.end = InterpolateTime((std::max(x0, x1) - static_cast<double>(left)) / width, lo, hi);
            zoomed_ = true;
            zoomed_now = true;
        }
    }
    if (pressed_state_) {
        // pressed_state_ holds a name here, so the two are equal only when that same state is
        // already the filter; a second click therefore shows all states again.
        if (state_filter_ == pressed_state_) {
            state_filter_.reset();
        } else {
            state_filter_ = std::move(pressed_state_);
        }
        // Needed after the move too: a moved-from optional still counts as holding a value.
        pressed_state_.reset();
    }
    return zoomed_now;
}

// Works first in design units, then scales everything by one factor. Titles and rows that the walk
// does not reach keep the zero heights set at the start.
void TimelineDashboardModel::Layout(int client_height, std::size_t legend_entries)
{
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index]) {
            *rows_[index] = TimelineRow{rows_[index]->line, 0, 0, 0};
            order.push_back(index);
        }
    }
    // Slots that share a line number keep their slot order.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return rows_[a]->line < rows_[b]->line; });
    for (auto* titles : {&main_titles_, &subtitles_}) {
        for (MonitoringTitle& title : *titles) {
            title.top = title.height = 0;
        }
    }

    // Five entries to a row, rounded up: 5 entries take one row, 6 take two, none takes no band.
    const auto legend_rows = static_cast<std::int64_t>((legend_entries + 4) / 5);
    const int legend_band = static_cast<int>(std::min<std::int64_t>(legend_rows * kLegendRowHeight, 1 << 24));
    // The walk: each line number in turn goes to the next main title, else
    // the next subtitle, else the next row that carries it; a line number
    // none carries (a machine listed twice left it empty) ends it.
    std::size_t main_at = 0;
    std::size_t sub_at = 0;
    std::size_t row_at = 0;
    std::int64_t top = legend_band + kFirstRowGap;
    bool placed = false;
    const auto place_title = [&top](MonitoringTitle& title) {
        title.top = static_cast<int>(top);
        title.height = kTitleHeight;
        top += kTitleHeight;
    };
    for (std::int64_t line = 0;; ++line) {
        if (main_at < main_titles_.size() && main_titles_[main_at].line == line) {
            place_title(main_titles_[main_at++]);
        } else if (sub_at < subtitles_.size() && subtitles_[sub_at].line == line) {
            place_title(subtitles_[sub_at++]);
        } else if (row_at < order.size() && rows_[order[row_at]]->line == line) {
            TimelineRow& row = *rows_[order[row_at++]];
            row.top = static_cast<int>(top);
            row.text_height = kRowTextHeight;
            row.block_height = kBlockHeight;
            top += kBlockHeight;
        } else {
            break;
        }
        placed = true;
    }

    // An item count below 1 shows all rows, as 0 does.
    const double design_height = item_count_ >= 1 ? static_cast<double>(item_count_) * kBlockHeight
                                                  : static_cast<double>(top + kAxisBandHeight);
    // An item count of 10 makes 450 units fill the client, so 900 pixels give a scale of 2 and
    // blocks of 90 pixels; titles and further rows then run past the bottom and are scrolled to.
    // Showing all rows includes the legend and axis bands in the height instead. The divisor is
    // positive in both cases.
    const double scale = std::max(client_height, 0) / design_height;
    legend_band_ = Scaled(legend_band, scale);
    axis_band_ = Scaled(kAxisBandHeight, scale);
    int bottom = 0;
    for (auto* titles : {&main_titles_, &subtitles_}) {
        for (MonitoringTitle& title : *titles) {
            title.top = Scaled(title.top, scale);
            title.height = Scaled(title.height, scale);
            bottom = std::max(bottom, title.top + title.height);
        }
    }
    for (auto& row : rows_) {
        if (row) {
            row->top = Scaled(row->top, scale);
            row->text_height = Scaled(row->text_height, scale);
            row->block_height = Scaled(row->block_height, scale);
            bottom = std::max(bottom, row->top + row->block_height);
        }
    }
    if (placed) {
        // At a scale of 2 a title is 60 pixels high and the base font 60 * 8 / 25 = 19. When
        // nothing was placed, the earlier height stays.
        base_font_height_ = Scaled(kTitleHeight, scale) * 8 / 25;
    }
    // 0 stands for content that ends above the client's bottom edge.
    content_height_ = bottom >= client_height ? bottom : 0;
    UpdateScrollRange(client_height);
}

int TimelineDashboardModel::RowFontHeight() const
{
    // The product is formed in 64 bits and the division truncates: 19 at 150 percent gives 28.
    return static_cast<int>(std::int64_t{base_font_height_} * font_multiplier_ / 100);
}

void TimelineDashboardModel::SetFontMultiplier(int percent)
{
    font_multiplier_ = std::clamp(percent, kMinFontMultiplier, kMaxFontMultiplier);
}

void TimelineDashboardModel::SetItemCount(int count)
{
    // The limit comes from the list, so before SetList any count becomes 0. A new count shows at
    // the next Layout.
    item_count_ = std::clamp(count, 0, std::max(machine_count_, 0));
}

void TimelineDashboardModel::UpdateScrollRange(int client_height)
{
    const std::int64_t maximum =
        std::max<std::int64_t>(0, std::int64_t{content_height_} + legend_band_ - client_height);
    const int top = static_cast<int>(std::min<std::int64_t>(maximum, INT32_MAX));
    // Content that shrinks pulls the position along: at 300 with a new maximum of 260 it becomes
    // 260.
    scroll_.Set(0, top, kScrollStep, std::min(scroll_.Position(), top));
}

void TimelineDashboardModel::Wheel(int wheel_delta)
{
    // Relies on the content height left by the last Layout.
    scroll_.SetPosition(WheelPositionInContent(scroll_.Position(), wheel_delta, content_height_));
}

Rect TimelineDashboardModel::TextBand(const TimelineRow& row, const Rect& client) const
{
    const int top = SaturatingSub(row.top, scroll_.Position());
    return {client.left, top, client.right, SaturatingAdd(top, row.text_height)};
}

Rect TimelineDashboardModel::TimelineBand(const TimelineRow& row, const Rect& client) const
{
    const int top = SaturatingSub(row.top, scroll_.Position());
    // Both edges are measured from the row's top, as the block height includes the text. A row at
    // 100 with text height 20 and block height 90, scrolled by 30, has its text at 70 to 90 and
    // its timeline at 90 to 160.
    return {client.left, SaturatingAdd(top, row.text_height), client.right, SaturatingAdd(top, row.block_height)};
}

Rect TimelineDashboardModel::TitleRect(const MonitoringTitle& title, const Rect& client) const
{
    const int top = SaturatingSub(title.top, scroll_.Position());
    return {client.left, top, client.right, SaturatingAdd(top, title.height)};
}

MachineSpecifier TimelineDashboardModel::HitTestRow(Point point, const Rect& client) const
{
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        const auto& row = rows_[index];
        if (!row) {
            continue;
        }
        const int top = SaturatingSub(row->top, scroll_.Position());
        // Covers the text band and the timeline band together, so it has to use the same scroll
        // offset as those two.
        const Rect block{client.left, top, client.right, SaturatingAdd(top, row->block_height)};
        if (block.Contains(point)) {
            return SlotMachine(index);
        }
    }
    return MachineSpecifier();
}

std::optional<std::string> TimelineDashboardModel::HitTestLegend(Point point, const Rect& client,
                                                                 const StateLegend& legend) const
{
    if (legend.empty() || !(client.left < point.x && point.x < client.right) ||
        !(client.top < point.y && point.y < legend_band_)) {
        return std::nullopt;
    }
    const auto count = static_cast<std::int64_t>(legend.size());
    // At least 1, because an empty legend has already returned; the next line divides by it.
    const std::int64_t legend_rows = (count + 4) / 5;
    const std::int64_t cell_height = legend_band_ / legend_rows;
    const std::int64_t width = client.Width();
    const std::int64_t cell_width = width / 5;
    // The band comes from the last layout, the legend from now: the two may
    // disagree, and a band or a client too small gives cells of no size.
    if (cell_height <= 0 || cell_width <= 0) {
        return std::nullopt;
    }
    const std::int64_t dx = std::int64_t{point.x} - client.left;
    const std::int64_t dy = std::int64_t{point.y} - client.top;
    const std::int64_t column = dx / cell_width;
    const std::int64_t row = dy / cell_height;
    const std::int64_t index = column + 5 * row;
    const std::int64_t margin = width / 15;
    // With a client 1500 wide at the origin, a band of 60 and 7 entries, cells are 300 by 30 and
    // the margin is 100. The point (450, 40) falls in column 1, row 1, index 6, and hits because
    // 400 < 450 < 500. The first test turns away the unused cells of the last row and pixels left
    // over below it.
    if (index < count && margin + cell_width * column < dx && dx < cell_width * (column + 1) - margin &&
        cell_height * row < dy && dy < cell_height * (row + 1)) {
        return legend[static_cast<std::size_t>(index)].name;
    }
    return std::nullopt;
}

}  // namespace ovra
