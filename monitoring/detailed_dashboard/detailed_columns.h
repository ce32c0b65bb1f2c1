#pragma once

#include "monitoring/table_dashboard/table_dashboard_model.h"

#include <array>

namespace ovra {

struct DashboardSettings;
struct Rect;

// The Detailed Dashboard's twelve columns, in order.
enum class DetailedColumn {
    kName = 0,
    kStatus,
    kPartNumber,
    kJobNumber,
    kOee,
    kCount,
    kLastCycle,
    kCurrentCycle,
    kElapsedTime,
    kFeedOverride,
    kSpindleOverride,
    kRapidOverride,
};
inline constexpr std::size_t kDetailedColumnCount = 12;

using DetailedColumns = std::array<ColumnSpan, kDetailedColumnCount>;

// Which override inputs some listed machine has: each shows its column.
struct OverridePresence {
    bool feed = false;
    bool spindle = false;
    bool rapid = false;
};

// The columns across the client: relative widths 12, 12, 17, 11, 8, 8, 8,
// 20, 8, 12, 12, 12; a hidden column (job number without "show_job_number",
// OEE without any of the four OEE flags, an override nobody has) is 0 wide.
// Each width is client width / sum x weight rounded half away from zero,
// from the left; the last right edge is the client's right.
DetailedColumns ComputeDetailedColumns(const DashboardSettings& settings, const OverridePresence& overrides,
                                       const Rect& client);

}  // namespace ovra
