#pragma once

#include "foundation/time_ticks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

class JsonValue;

// How a standard judges a cycle. Stored as a byte that may hold other values
// (from files); every derived limit of such a value is 0.
enum class CycleStandardType : std::uint8_t {
    MinMax = 0,      // primary minimum s, secondary maximum s
    Ideal = 1,       // primary ideal s, secondary tolerance %
    CycleCount = 2,  // primary counts per minute, secondary tolerance %
    CycleRate = 3,   // primary parts per hour in hundredths, secondary tolerance %
};

// Where a standard came from.
enum class CycleStandardSource : std::uint8_t {
    User = 0,
    Sql = 1,  // the SQL part lookup
};

// The class of one completed cycle. Classes Short..Long make parts.
enum class CycleClass : std::uint8_t {
    IgnoredShort = 0,
    Short = 1,
    Good = 2,
    Long = 3,
    IgnoredLong = 4,
};

// The part a machine runs and the cycle-time standard that judges its cycles.
// Derived limits are integer arithmetic truncating toward zero, formed in 64
// bits and clamped to 32 bits, so no stored value (from a file or a server)
// can overflow; a zero divisor gives 0, never a trap.
struct CycleStandard {
    std::string part_number;  // UTF-8; stored through SetPartNumber
    std::int32_t ignore_below = -1;  // negative = none; seconds (minmax, ideal) or % of nominal
    std::int32_t ignore_above = -1;  // negative = none; units as ignore_below
    std::int32_t primary = 0;        // meaning by `type`
    std::int32_t secondary = 0;      // minmax: maximum s; others: tolerance %
    std::int32_t multiplier = 1;     // parts per cycle (or per count); readers store at least 1
    Ticks loading = 0;               // loading allowance added to the ideal time in summaries
    CycleStandardSource source = CycleStandardSource::User;
    CycleStandardType type = CycleStandardType::MinMax;
    std::uint8_t long_cycles_ok = 0;  // cycles up to the upper ignore limit count as good
    std::uint8_t minutes = 0;         // times in part-number texts are decimal minutes

    // The nominal value N: the mid of the band (minmax) or primary.
    std::int32_t IdealSeconds() const;
    std::int32_t TolerancePercent() const;
    // The good band, in seconds (counts per minute for cycle_count).
    std::int32_t LowerLimitSeconds() const;
    std::int32_t UpperLimitSeconds() const;
    // In the band's units; -1 with no lower limit, 2147483647 with no upper.
    std::int32_t IgnoreBelowSeconds() const;
    std::int32_t IgnoreAboveSeconds() const;

    // Durations. The band is 0..0 for cycle_count, and the percentage ignore
    // limits of cycle_count and cycle_rate play no part here (0 and the
    // largest tick value).
    Ticks LowerLimitTicks() const;
    Ticks UpperLimitTicks() const;
    Ticks IgnoreBelowTicks() const;
    Ticks IgnoreAboveTicks() const;
    Ticks IdealTicks() const;

    // Every bound is inclusive on the good side: exactly at the lower limit
    // is not short, exactly at the upper limit is good.
    CycleClass Classify(Ticks duration) const;
    // The same steps on a value in the band's own units, with the percentage
    // ignore limits in force.
    CycleClass ClassifyValue(std::int32_t value) const;

    // Converts primary, secondary and (between the second-based and the
    // percentage types) the ignore limits; nothing when the type is unchanged.
    CycleStandard& SetMode(CycleStandardType new_type);
    // Each switches the mode first; an ignore limit changes only when given.
    CycleStandard& SetMinMaxLimits(std::int32_t minimum, std::int32_t maximum,
                                   std::optional<std::int32_t> below = std::nullopt,
                                   std::optional<std::int32_t> above = std::nullopt);
    CycleStandard& SetIdealLimits(std::int32_t ideal_seconds, std::int32_t tolerance_percent,
                                  std::optional<std::int32_t> below = std::nullopt,
                                  std::optional<std::int32_t> above = std::nullopt);
    CycleStandard& SetCycleCountLimits(std::int32_t rate, std::int32_t tolerance_percent,
                                       std::optional<std::int32_t> below = std::nullopt,
                                       std::optional<std::int32_t> above = std::nullopt);
    CycleStandard& SetLimits(CycleStandardType new_type, std::int32_t new_primary, std::int32_t new_secondary,
                             std::optional<std::int32_t> below = std::nullopt,
                             std::optional<std::int32_t> above = std::nullopt);
    // A rate in parts per hour (decimal) into hundredths, keeping the mode;
    // the mode's round trip through cycle_rate converts the ignore limits.
    CycleStandard& SetRateLimits(double rate, std::int32_t new_secondary,
                                 std::optional<std::int32_t> below = std::nullopt,
                                 std::optional<std::int32_t> above = std::nullopt);
    // A band of two cycle times, read from shift files and typed by the
    // user, put into the standard without changing its mode. m = the smaller
    // of the two. Mode 0: minimum m, maximum `upper`, and each given ignore
    // limit replaces the standard's. Any other mode: ideal (m + upper) / 2 and
    // tolerance (upper - m) x 50 / ideal percent (0 for an ideal of 0); the
    // ignore limits stay as they are, given or not.
    CycleStandard& SetFromMinMax(std::int32_t lower, std::int32_t upper,
                                 std::optional<std::int32_t> below = std::nullopt,
                                 std::optional<std::int32_t> above = std::nullopt);
    // Values below 2 store 1.
    CycleStandard& SetMultiplier(std::int32_t value);
    // Without line feeds and trailing '-'.
    CycleStandard& SetPartNumber(std::string_view text);

    // The second value to keep when only a time is given: the tolerance of a
    // min/max band, `secondary` of the other types, 0 for unknown types.
    std::int32_t SecondaryForUpdate() const;

    // The "cycle_time" object of "Monitoring.json" and the "part" object of
    // the remote history. Reading starts from the default standard, never
    // fails, and takes each value but "type" from the first element of an
    // array.
    static CycleStandard FromJson(const JsonValue& object);
    JsonValue ToJson() const;

    friend bool operator==(const CycleStandard&, const CycleStandard&) = default;
};

// The JSON word of a type; empty for a value past cycle_rate.
std::string_view CycleStandardTypeWord(CycleStandardType type);

}  // namespace ovra
