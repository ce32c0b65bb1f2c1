/*
 * Turns machine states into the rows, geometry, texts and click results of the department
 * dashboard. SelectDepartmentRows filters and sorts the rows; Layout fits them into the client and
 * leaves layout_, font_base_ and scroll_maximum_ for later calls. It must therefore run again
 * after rows_, settings_ or machine_count_ change, and before UpdateScrollBar, which applies the
 * new maximum. RowRect combines layout_ with the scroll position, and Press and Release find the
 * machine under a point through it.
 */
#include "monitoring/department_dashboard/department_dashboard_model.h"

#include "foundation/text_conversion.h"
#include "foundation/time_format.h"
#include "machines/production/shift_schedule.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace ovra {

namespace {

// Seconds rounded down, also before 1970.
std::int64_t FloorSeconds(Ticks ticks)
{
    // Division truncates toward zero, so a negative remainder needs one second less: -1 tick
    // divides to 0 and becomes -1.
    std::int64_t seconds = ticks / kTicksPerSecond;
    if (ticks % kTicksPerSecond < 0) {
        --seconds;
    }
    return seconds;
}

}  // namespace

std::vector<DepartmentRow> SelectDepartmentRows(const std::vector<DepartmentMachineState>& machines,
                                                const std::vector<std::string>& watched, bool oldest_first)
{
    std::vector<DepartmentRow> rows;
    for (const DepartmentMachineState& machine : machines) {
        if (std::find(watched.begin(), watched.end(), machine.state_name) != watched.end()) {
            rows.push_back({machine.machine, machine.since});
        }
    }
    // Both sorts are stable, so machines with the same since keep their order from the input.
    if (oldest_first) {
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.since < b.since; });
    } else {
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.since > b.since; });
    }
    return rows;
}

DepartmentLayout LayoutDepartmentRows(int list_height, int client_height, int rows, int item_count,
                                      int machine_count)
{
    constexpr double kStep = DepartmentDashboardModel::kRowStep;
    // A list taller than the client leaves 0 here, which makes the row height 0 instead of
    // negative.
    const int available = std::max(client_height - list_height, 0);
    // Without a row the header alone would be scaled to 30/4 of the window and
    // scroll; it takes the height of one row as with a single row.
    const std::int64_t divisor =
        item_count == 0
            ? std::int64_t{std::max(rows, 1)} * DepartmentDashboardModel::kRowStep + 4
            : std::int64_t{std::max(DepartmentDashboardModel::kMinItemCount, std::min(item_count, machine_count))} *
                  DepartmentDashboardModel::kRowStep;
    DepartmentLayout layout;
    // With an item count set, kRowStep cancels out: a count of 10 after the limits splits 600
    // available pixels into rows of 60. The division is done in double so that its fraction
    // survives until the final truncation.
    layout.row_height = static_cast<int>(available / static_cast<double>(divisor) * kStep);
    // Without rows font_base stays unset, which tells Layout to keep the font base it had. A row
    // height of 50 gives 8 * 50 / 25 = 16.
    if (rows > 0) {
        layout.font_base = 8 * layout.row_height / 25;
    }
    layout.header_top = list_height;
    layout.first_row_top = list_height + layout.row_height;
    // The extra row is the header. With a list height of 40, a row height of 50 and five rows, the
    // content is 40 + 50 * 6 = 340, so a client of 300 can scroll by 40.
    const std::int64_t content = std::int64_t{list_height} + std::int64_t{layout.row_height} * (std::int64_t{rows} + 1);
    layout.content_height = content < available ? 0 : static_cast<int>(std::min<std::int64_t>(content, INT32_MAX));
    return layout;
}

DepartmentColumns ComputeDepartmentColumns(const Rect& client)
{
    DepartmentColumns columns;
    const double fifth = client.Width() / 5.0;
    int left = client.left;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        // The last column ends at the client's right edge and takes up the rounding: at width 103
        // a fifth rounds to 21, so the last of five columns gets 103 - 84 = 19.
        const int right =
            index + 1 == columns.size() ? client.right : left + static_cast<int>(std::lround(fifth));
        columns[index] = {left, right};
        left = right;
    }
    return columns;
}

std::u16string DepartmentNameText(std::string_view name, int shift_number)
{
    return FromUtf8(fmt::format("{}\n{}", name, shift_number));
}

std::u16string DepartmentPartText(std::string_view part, std::string_view user)
{
    std::string text(part);
    // An empty user adds no line break, so the part stands alone without a blank second line.
    if (!user.empty()) {
        text += '\n';
        text += user;
    }
    return FromUtf8(text);
}

std::u16string DepartmentTimestampText(Ticks since)
{
    const std::time_t seconds = static_cast<std::time_t>(FloorSeconds(since));
    std::tm utc{};
    // The timestamp is in UTC. A time whose year does not fit in std::tm makes gmtime_r return
    // null and the text empty.
    if (gmtime_r(&seconds, &utc) == nullptr) {
        return {};
    }
    return FromUtf8(fmt::format("{:%F %T}", utc));
}

std::u16string DepartmentElapsedText(Ticks now, Ticks since)
{
    // The difference is floored, not the two times: 59.9 seconds count as 59.
    return FromUtf8(FormatClockTime(FloorSeconds(now - since), ':'));
}

int DepartmentShiftNumber(const ShiftSchedule& schedule, Ticks now)
{
    const ShiftLocation location = schedule.Locate(now);
    // The index counts from 0 and the displayed number from 1; a negative index, meaning no shift,
    // gives 0.
    return location.shift_index >= 0 ? location.shift_index + 1 : 0;
}

DepartmentViewSettings ApplyDepartmentFontDialog(int font_multiplier, int item_count, bool show_all,
                                                 bool oldest_first)
{
    DepartmentViewSettings settings;
    settings.font_multiplier = font_multiplier;
    if (show_all) {
        // 0 stands for showing all machines, which is why the branch below raises only counts from
        // 1 up to kMinItemCount and lets a 0 pass.
        settings.item_count = 0;
    } else {
        settings.item_count = item_count >= 1 && item_count < DepartmentDashboardModel::kMinItemCount
                                  ? DepartmentDashboardModel::kMinItemCount
                                  : item_count;
    }
    settings.oldest_first = oldest_first;
    return settings;
}

void DepartmentDashboardModel::ClampSettings()
{
    settings_.font_multiplier = std::clamp(settings_.font_multiplier, kMinMultiplier, kMaxMultiplier);
    // Negative counts are raised to the minimum too; 0 keeps its meaning of all machines.
    if (settings_.item_count != 0 && settings_.item_count < kMinItemCount) {
        settings_.item_count = kMinItemCount;
    }
}

void DepartmentDashboardModel::Layout(int list_height, int client_height)
{
    layout_ = LayoutDepartmentRows(list_height, client_height, static_cast<int>(rows_.size()), settings_.item_count,
                                   machine_count_);
    // An empty list leaves the last font base in place, so RowFontHeight still has a value to work
    // from.
    if (layout_.font_base) {
        font_base_ = *layout_.font_base;
    }
    // The largest position shows the last row at the bottom of the client.
    scroll_maximum_ = std::max(layout_.content_height - std::max(client_height, 0), 0);
}

int DepartmentDashboardModel::RowFontHeight() const
{
    // The multiplier is a percentage: 150 on a font base of 16 gives 24. The product is formed in
    // 64 bits so it cannot overflow.
    return static_cast<int>(std::int64_t{settings_.font_multiplier} * font_base_ / 100);
}

void DepartmentDashboardModel::UpdateScrollBar()
{
    // When the content shrinks, the old position may lie beyond the new end, so it is pulled back
    // to the maximum.
    scroll_.Set(0, scroll_maximum_, kRowStep, std::min(scroll_.Position(), scroll_maximum_));
}

void DepartmentDashboardModel::Wheel(int wheel_delta)
{
    scroll_.SetPosition(WheelPositionInRange(scroll_.Position(), wheel_delta, scroll_maximum_));
}

Rect DepartmentDashboardModel::RowRect(std::size_t index, ColumnSpan span) const
{
    // Rows scrolled off the top get a smaller or negative top.
    const std::int64_t top = std::int64_t{layout_.first_row_top} +
                             std::int64_t{layout_.row_height} * static_cast<std::int64_t>(index) - scroll_.Position();
    // Half the int range leaves headroom for adding the row height in the bottom edge.
    const int clamped = static_cast<int>(std::clamp<std::int64_t>(top, INT32_MIN / 2, INT32_MAX / 2));
    return {span.left, clamped, span.right, clamped + layout_.row_height};
}

MachineSpecifier DepartmentDashboardModel::HitTest(Point point, ColumnSpan span) const
{
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (RowRect(index, span).Contains(point)) {
            return rows_[index].machine;
        }
    }
    // A point on no row gives a default MachineSpecifier.
    return {};
}

void DepartmentDashboardModel::Press(Point point, const ClickColumns& columns)
{
    // The lambda lets pressed_ ask which machine lies under a point in a given column, using the
    // layout and scroll position at the time it is called.
    pressed_.Press(point, columns, [this](Point at, ColumnSpan span) { return HitTest(at, span); });
}

void DepartmentDashboardModel::Press(Point point, const DepartmentColumns& columns)
{
    Press(point, DepartmentClickColumns(columns));
}

std::optional<DashboardRequest> DepartmentDashboardModel::Release(Point point, const DepartmentColumns& columns,
                                                                  bool ctrl)
{
    return Release(point, DepartmentClickColumns(columns), ctrl);
}

std::optional<DashboardRequest> DepartmentDashboardModel::Release(Point point, const ClickColumns& columns, bool ctrl)
{
    // The hit test runs on the current rows, which may have changed or scrolled since the press.
    return pressed_.Release(point, columns, ctrl, [this](Point at, ColumnSpan span) { return HitTest(at, span); });
}

}  // namespace ovra
