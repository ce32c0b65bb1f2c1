#pragma once

#include <cstdint>
#include <optional>

namespace ovra {

class JsonValue;

// The feed, spindle and rapid override percentages last reported for a
// machine; each may be absent. Default: all absent.
struct OverrideValues {
    // The feed override the boards report tops out at 250 %.
    static constexpr std::int32_t kMaxFeedOverride = 250;

    std::optional<std::int32_t> feed_override;
    std::optional<std::int32_t> spindle_override;
    std::optional<std::int32_t> rapid_override;

    // Absent or negative: absent. Feed is capped at 250; spindle and rapid
    // keep any non-negative value.
    OverrideValues& SetFeedOverride(std::optional<std::int32_t> value);
    OverrideValues& SetSpindleOverride(std::optional<std::int32_t> value);
    OverrideValues& SetRapidOverride(std::optional<std::int32_t> value);

    // The "override" object of the remote history: "feed", "spindle" and
    // "rapid" as 32-bit integers; missing or not a fitting number = absent.
    static OverrideValues FromJson(const JsonValue& object);

    friend bool operator==(const OverrideValues&, const OverrideValues&) = default;
};

}  // namespace ovra
