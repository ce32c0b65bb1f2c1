/*
 * Turns reported override percentages into optional values, with a negative number and a missing
 * one both ending up absent.
 */
#include "machines/production/override_values.h"

#include "foundation/json_value.h"

#include <algorithm>

namespace ovra {
namespace {

std::optional<std::int32_t> NonNegative(std::optional<std::int32_t> value)
{
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

}  // namespace

OverrideValues& OverrideValues::SetFeedOverride(std::optional<std::int32_t> value)
{
    feed_override = NonNegative(value);
    // Only a present value may be dereferenced and capped: 300 is stored as 250, while -5 is
    // already absent here.
    if (feed_override)
        *feed_override = std::min(*feed_override, kMaxFeedOverride);
    return *this;
}

OverrideValues& OverrideValues::SetSpindleOverride(std::optional<std::int32_t> value)
{
    spindle_override = NonNegative(value);
    return *this;
}

OverrideValues& OverrideValues::SetRapidOverride(std::optional<std::int32_t> value)
{
    rapid_override = NonNegative(value);
    return *this;
}

OverrideValues OverrideValues::FromJson(const JsonValue& object)
{
    OverrideValues values;
    // The fallback -1 is turned into absent by the setter, which keeps a missing member distinct
    // from a reported 0.
    values.SetFeedOverride(object.Member("feed").AsInt(-1));
    values.SetSpindleOverride(object.Member("spindle").AsInt(-1));
    values.SetRapidOverride(object.Member("rapid").AsInt(-1));
    return values;
}

}  // namespace ovra
