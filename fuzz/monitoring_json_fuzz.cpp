// Feeds arbitrary bytes to the readers of a machine's monitoring
// configuration and of the shift lookups: a "Monitoring.json" machine object,
// a cycle-time standard, override values, and times against a schedule made
// from the same bytes. Any crash or sanitizer report is a fault, and so is a
// broken promise checked below.
#include "foundation/json_reader.h"
#include "machines/config/monitoring_configuration.h"
#include "machines/production/shift_schedule.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// FNV-1a: picks the inputs that also take the writer's round.
std::uint32_t Hash(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// Writing what was read once and reading it again must settle: a second
// round changes nothing. The round writes and reads the terminations of
// every state, some 850 JSON objects, and costs as much as some 50 readings
// of a machine object: one input in 64, chosen by its bytes, takes it, so
// the readers still see some 2,000 inputs a second on a core of their own.
void CheckSettles(const ovra::JsonValue& json, bool with_round)
{
    using ovra::MonitoringConfiguration;
    const MonitoringConfiguration read = MonitoringConfiguration::FromJson(json);
    if (with_round) {
        const MonitoringConfiguration once = MonitoringConfiguration::FromJson(MonitoringConfiguration::ToJson(read));
        const MonitoringConfiguration twice =
            MonitoringConfiguration::FromJson(MonitoringConfiguration::ToJson(once));
        if (!(once == twice))
            std::abort();
    }

    const ovra::CycleStandard standard = ovra::CycleStandard::FromJson(json);
    if (!(ovra::CycleStandard::FromJson(standard.ToJson()) == standard) || standard.multiplier < 1)
        std::abort();
    for (ovra::Ticks d : {ovra::Ticks{0}, standard.IdealTicks(), standard.UpperLimitTicks() + 1})
        if (static_cast<int>(standard.Classify(d)) > 4)
            std::abort();
    (void)ovra::OverrideValues::FromJson(json);
}

void CheckShifts(const std::uint8_t* data, std::size_t size)
{
    ovra::ShiftSchedule schedule;
    std::int64_t t = 0;
    std::size_t used = std::min(size, sizeof t);
    std::memcpy(&t, data, used);
    for (auto& day : schedule.days)
        for (auto& shift : day) {
            const std::size_t take = std::min(size - used, 2 * sizeof(ovra::Ticks));
            std::memcpy(&shift, data + used, take);  // start, then length
            used += take;
        }
    ovra::Ticks offset = 0;
    const ovra::ShiftPosition position = schedule.ShiftAt(t, &offset);
    if (position.day_of_week < 0 || position.day_of_week > 6 || position.shift_index < -1 ||
        position.shift_index > 2)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckSettles(ovra::ParseJson(text).value, Hash(data, size) % 64 == 0);
    CheckShifts(data, size);
    return 0;
}
