#pragma once

#include "foundation/time_ticks.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ovra {

class JsonValue;

// Which dashboard a display time belongs to; the order of "timeout" in
// "Dashboard.json".
enum class RotatingDashboard : std::uint8_t {
    Detailed = 0,
    DetailedGraph = 1,
    DetailedTimeline = 2,
    Timeline = 3,
    ShopFloor = 4,
};
inline constexpr std::size_t kRotatingDashboardCount = 5;

using DashboardDisplayTimes = std::array<Ticks, kRotatingDashboardCount>;

// How long each dashboard stays up while the dashboards rotate, and where the
// rotation stands. The application keeps one; the UI thread alone uses it.
struct DashboardRotation {
    static constexpr Ticks kShortestDisplay = 10 * kTicksPerSecond;
    static constexpr Ticks kLongestDisplay = 300 * kTicksPerSecond;

    // 0: the dashboard is left out of the rotation; otherwise 10 s to 300 s.
    DashboardDisplayTimes display_times{};
    Ticks last_switch = 0;          // run-time state, never stored
    std::int32_t current_index = -1;  // run-time state: -1 before the first switch

    // Whether any dashboard takes part in a rotation.
    bool IsConfigured() const
    {
        for (Ticks t : display_times)
            if (t != 0)
                return true;
        return false;
    }

    friend bool operator==(const DashboardRotation&, const DashboardRotation&) = default;
};

// Stores `ticks` at `index` brought into the rule of display_times: below
// 10 s becomes 0 (left out), above 300 s becomes 300 s. Index -1, or one past
// the last dashboard, changes nothing.
void ClampTimeoutTicks(DashboardDisplayTimes& times, int index, Ticks ticks);

// The "rotation" object: "timeout", five whole seconds. Missing elements,
// elements of another kind and numbers that do not fit 32 bits read as 0; a
// Double is truncated. The run-time state starts afresh.
DashboardRotation GetDashboardRotationFromJson(const JsonValue& rotation);
// The inverse: each display time in whole seconds, truncated.
JsonValue DashboardRotationToJson(const DashboardRotation& rotation);

}  // namespace ovra
