#include "monitoring/table_dashboard/table_dashboard_model.h"

#include "monitoring/table_dashboard/dashboard_position_file.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra {

namespace {

// Scaled rows stay far below the int range whatever the list and the client
// hold (100,000 titles on a 16-million-pixel window), so sums of them never
// overflow.
constexpr double kMaxPixels = 1 << 28;

int Scaled(int value, double scale)
{
    return static_cast<int>(std::clamp(value * scale, 0.0, kMaxPixels));
}

template <class Row>
void Place(Row& row, int& running_top, int height)
{
    row.top = running_top;
    row.height = height;
    running_top += height;
}

}  // namespace

void TableDashboardModel::TakeSettings(const DashboardPosition& position)
{
    font_multiplier_ = position.font_multiplier;
    item_count_ = position.item_count;
}

void TableDashboardModel::ClampSettings()
{
    font_multiplier_ = std::clamp(font_multiplier_, kMinMultiplier, kMaxMultiplier);
    item_count_ = std::min(item_count_, list_.machine_count);
}

void TableDashboardModel::Layout(int client_height, TableRowUnits units)
{
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < list_.machine_slots.size(); ++index) {
        if (list_.machine_slots[index]) {
            order.push_back(index);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return list_.machine_slots[a]->line < list_.machine_slots[b]->line; });

    // The walk: each line number in turn goes to the next main title, else
    // the next subtitle, else the next slot that carries it; a line number
    // none of them carries (a machine listed twice left it empty) ends it.
    std::size_t main_at = 0;
    std::size_t sub_at = 0;
    std::size_t slot_at = 0;
    int running_top = units.legend + kFirstRowTop;
    int placed = 0;
    for (std::int64_t line = 0;; ++line) {
        if (main_at < list_.main_titles.size() && list_.main_titles[main_at].line == line) {
            Place(list_.main_titles[main_at++], running_top, kRowStep);
        } else if (sub_at < list_.subtitles.size() && list_.subtitles[sub_at].line == line) {
            Place(list_.subtitles[sub_at++], running_top, kRowStep);
        } else if (slot_at < order.size() && list_.machine_slots[order[slot_at]]->line == line) {
            Place(*list_.machine_slots[order[slot_at++]], running_top, units.entry);
        } else {
            break;
        }
        ++placed;
    }

    // An item count below 1 (a damaged position file) shows all, as 0 does.
    const double rows_height =
        item_count_ >= 1 ? static_cast<double>(item_count_) * units.entry : static_cast<double>(running_top);
    const double scale = std::max(client_height, 0) / rows_height;
    legend_height_ = Scaled(units.legend, scale);
    int content_bottom = legend_height_;
    const auto scale_row = [&](auto& row) {
        row.top = Scaled(row.top, scale);
        row.height = Scaled(row.height, scale);
        content_bottom = std::max(content_bottom, row.top + row.height);
    };
    std::for_each(list_.main_titles.begin(), list_.main_titles.end(), scale_row);
    std::for_each(list_.subtitles.begin(), list_.subtitles.end(), scale_row);
    for (auto& slot : list_.machine_slots) {
        if (slot) {
            scale_row(*slot);
        }
    }

    row_height_ = Scaled(kRowStep, scale);
    if (placed > 0) {
        base_font_height_ = row_height_ * 8 / 25;
    }
    // The largest position shows the last row at the bottom of the window.
    // (A maximum of the content bottom itself would let "bottom" and repeated
    // "line down" scroll every row out of sight under the header.)
    scroll_maximum_ = std::max(content_bottom - std::max(client_height, 0), 0);
}

void TableDashboardModel::UpdateScrollBar()
{
    scroll_.Set(0, scroll_maximum_, kRowStep, std::min(scroll_.Position(), scroll_maximum_));
}

bool TableDashboardModel::Scroll(ScrollRequest request, int thumb)
{
    return scroll_.Apply(request, kRowStep, thumb);
}

void TableDashboardModel::Wheel(int wheel_delta)
{
    scroll_.SetPosition(WheelPositionInRange(scroll_.Position(), wheel_delta, scroll_maximum_));
}

int TableDashboardModel::CellFontHeight() const
{
    return static_cast<int>(std::int64_t{font_multiplier_} * base_font_height_ / 100);
}

Rect TableDashboardModel::RowRect(int top, int height, ColumnSpan span) const
{
    const int shown_top = top - scroll_.Position();
    return {span.left, shown_top, span.right, shown_top + height};
}

MachineSpecifier TableDashboardModel::HitTest(Point point, ColumnSpan column) const
{
    for (std::size_t index = 0; index < list_.machine_slots.size(); ++index) {
        const auto& slot = list_.machine_slots[index];
        if (slot && RowRect(slot->top, std::min(slot->height, row_height_), column).Contains(point)) {
            return SlotMachine(index);
        }
    }
    return {};
}

void TableDashboardModel::Press(Point point, const ClickColumns& columns)
{
    pressed_.Press(point, columns, [this](Point at, ColumnSpan span) { return HitTest(at, span); });
}

std::optional<DashboardRequest> TableDashboardModel::Release(Point point, const ClickColumns& columns, bool ctrl)
{
    return pressed_.Release(point, columns, ctrl, [this](Point at, ColumnSpan span) { return HitTest(at, span); });
}

}  // namespace ovra
