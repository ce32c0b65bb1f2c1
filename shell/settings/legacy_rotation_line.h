#pragma once

#include "remote/dashboard_rotation.h"

#include <optional>
#include <string_view>

namespace ovra {

inline constexpr std::string_view kMonitoringList2FileName = "MonList2.sys";

// The one line of "MonList2.sys" the start-up reads: the first that begins
// with "::::". Its comma-separated fields after the colons are the display
// times in seconds of the Detailed, Shop-floor and Timeline dashboards
// (clamped as ClampTimeoutTicks does) and the pieces flag; a field's number
// may follow blanks and is 0 without digits. Reading stops at the first
// missing comma; whatever stands before the first comma is never read.
// Returns the pieces flag when the line carries one; without such a line
// nothing changes.
std::optional<bool> ApplyLegacyRotationLine(std::string_view monitoring_list_text, DashboardDisplayTimes& times);

}  // namespace ovra
