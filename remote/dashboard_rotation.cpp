/*
 * Converts the dashboards' display times between JSON seconds and ticks; the reader passes each
 * element through the clamping function, so a record it returns holds only 0 or 10 s to 300 s.
 */
#include "remote/dashboard_rotation.h"

#include "foundation/json_value.h"

namespace ovra {

void ClampTimeoutTicks(DashboardDisplayTimes& times, int index, Ticks ticks)
{
    if (index < 0 || static_cast<std::size_t>(index) >= times.size())
        return;
    Ticks stored = ticks;
    // The two limits act differently: 9 s turns into 0, which drops the dashboard, while 400 s is
    // cut to 300 s. A negative time also ends as 0.
    if (ticks < DashboardRotation::kShortestDisplay)
        stored = 0;
    else if (ticks > DashboardRotation::kLongestDisplay)
        stored = DashboardRotation::kLongestDisplay;
    times[static_cast<std::size_t>(index)] = stored;
}

DashboardRotation GetDashboardRotationFromJson(const JsonValue& rotation)
{
    DashboardRotation result;
    const JsonValue& timeout = rotation.Member("timeout");
    for (std::size_t i = 0; i < result.display_times.size(); ++i) {
        // AsInt truncates a Double and refuses what does not fit 32 bits.
        const std::int64_t seconds = timeout.At(i).AsInt(0);
        ClampTimeoutTicks(result.display_times, static_cast<int>(i), seconds * kTicksPerSecond);
    }
    return result;
}

JsonValue DashboardRotationToJson(const DashboardRotation& rotation)
{
    JsonValue object(JsonObject{});
    JsonValue& timeout = object["timeout"];
    timeout.SetKind(JsonKind::Array);
    for (Ticks t : rotation.display_times)
        timeout.PushBack(JsonValue(static_cast<long long>(t / kTicksPerSecond)));
    return object;
}

}  // namespace ovra
