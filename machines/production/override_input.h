#pragma once

#include <cstdint>

namespace ovra {

class JsonValue;

// How the monitoring board reads one override (feed, spindle or rapid): the
// percentage range and the board's input number. The setters keep
// 0 <= min <= max <= 250, the later setter winning a conflict.
struct OverrideInput {
    static constexpr std::int32_t kMaxPercent = 250;

    std::int32_t max = 0;   // percent
    std::int32_t min = 0;   // percent
    std::int32_t hex = 15;  // the board's input number

    // min = v in 0..250, then max raised to it.
    OverrideInput& SetMin(std::int32_t v);
    // max = v in 0..250, then min lowered to it.
    OverrideInput& SetMax(std::int32_t v);
    // v, or 0 when v <= 0.
    OverrideInput& SetHex(std::int32_t v);

    // An override object of "Monitoring.json": "min", "max" (default 0) and
    // "hex" (default 15) through the setters, in that order, from the
    // default input.
    static OverrideInput FromJson(const JsonValue& object);
    // "max", "min" and "hex" as stored.
    JsonValue ToJson() const;

    friend bool operator==(const OverrideInput&, const OverrideInput&) = default;
};

// A machine's three inputs, in the order its configuration and the servers
// list them.
struct OverrideInputs {
    OverrideInput feed;
    OverrideInput spindle;
    OverrideInput rapid;

    friend bool operator==(const OverrideInputs&, const OverrideInputs&) = default;
};

}  // namespace ovra
