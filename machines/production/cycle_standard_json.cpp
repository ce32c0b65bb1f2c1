#include "foundation/json_value.h"
#include "machines/production/cycle_standard.h"

// The JSON form of a cycle-time standard: the "cycle_time" object of
// "Monitoring.json", the "part" object of the remote history and of the
// station's "/api/machine/part" request.

namespace ovra {
namespace {

struct TypeWord {
    std::string_view word;
    CycleStandardType type;
};

constexpr TypeWord kTypeWords[] = {
    {"ideal", CycleStandardType::Ideal},
    {"cycle_count", CycleStandardType::CycleCount},
    {"cycle_rate", CycleStandardType::CycleRate},
};

CycleStandardType TypeFromJson(const JsonValue& value)
{
    if (value.IsString())
        for (const auto& entry : kTypeWords)
            if (value.GetString() == entry.word)
                return entry.type;
    return CycleStandardType::MinMax;
}

}  // namespace

CycleStandard CycleStandard::FromJson(const JsonValue& object)
{
    auto member = [&object](const char* key) -> const JsonValue& { return FirstIfArray(object.Member(key)); };

    CycleStandard s;
    // The type first: the values below are in the new type's units and
    // replace whatever the change of mode derived.
    s.SetMode(TypeFromJson(object.Member("type")));
    s.primary = member("primary").AsInt(0);
    s.secondary = member("secondary").AsInt(0);
    s.ignore_below = member("ignore_below").AsInt(-1);
    s.ignore_above = member("ignore_above").AsInt(-1);
    s.SetMultiplier(member("multiplier").AsInt(0));
    const int loading_seconds = member("loading").AsInt(0);
    s.loading = loading_seconds > 0 ? Ticks{loading_seconds} * kTicksPerSecond : 0;
    const JsonValue& source = member("source");
    s.source = source.IsString() && source.GetString() == "sql" ? CycleStandardSource::Sql : CycleStandardSource::User;
    s.long_cycles_ok = member("long_cycles_ok").AsBool(false) ? 1 : 0;
    s.minutes = member("minutes").AsBool(false) ? 1 : 0;
    s.SetPartNumber(member("part_number").AsString({}));
    return s;
}

JsonValue CycleStandard::ToJson() const
{
    JsonValue object;
    if (const std::string_view word = CycleStandardTypeWord(type); !word.empty())
        object["type"] = JsonValue(std::string(word));
    object["primary"] = JsonValue(primary);
    object["secondary"] = JsonValue(secondary);
    object["ignore_below"] = JsonValue(ignore_below);
    object["ignore_above"] = JsonValue(ignore_above);
    object["multiplier"] = JsonValue(multiplier);
    object["loading"] = JsonValue(static_cast<long long>(loading / kTicksPerSecond));
    object["source"] = JsonValue(source == CycleStandardSource::Sql ? "sql" : "user");
    object["long_cycles_ok"] = JsonValue(long_cycles_ok != 0);
    object["minutes"] = JsonValue(minutes != 0);
    // Only valid UTF-8 goes into JSON text: a part number is cut at its
    // first invalid sequence.
    object["part_number"] = JsonValue::FromText(part_number);
    return object;
}

}  // namespace ovra
