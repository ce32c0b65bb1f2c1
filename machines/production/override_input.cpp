/*
 * Keeps an override's percentage range and input number within their limits and converts them to
 * and from JSON, where reading goes through the same setters as any other change.
 */
#include "machines/production/override_input.h"

#include "foundation/json_value.h"

#include <algorithm>

namespace ovra {

OverrideInput& OverrideInput::SetMin(std::int32_t v)
{
    min = std::clamp(v, 0, kMaxPercent);
    max = std::max(max, min);
    return *this;
}

OverrideInput& OverrideInput::SetMax(std::int32_t v)
{
    max = std::clamp(v, 0, kMaxPercent);
    min = std::min(min, max);
    return *this;
}

OverrideInput& OverrideInput::SetHex(std::int32_t v)
{
    hex = v <= 0 ? 0 : v;
    return *this;
}

OverrideInput OverrideInput::FromJson(const JsonValue& object)
{
    OverrideInput input;
    input.SetMin(object.Member("min").AsInt(0));
    // Runs after SetMin, so max wins: min 80 with max 50 first gives 80/80, then 50/50. A missing
    // max counts as 0 and pulls min to 0.
    input.SetMax(object.Member("max").AsInt(0));
    input.SetHex(object.Member("hex").AsInt(15));
    return input;
}

JsonValue OverrideInput::ToJson() const
{
    JsonValue object;
    object["max"] = JsonValue(max);
    object["min"] = JsonValue(min);
    object["hex"] = JsonValue(hex);
    return object;
}

}  // namespace ovra
