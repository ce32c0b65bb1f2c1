/*
 * Converts state ids and state definitions to and from JSON. Two word tables split the kinds: list
 * kinds need a word and an index, built-in kinds are identified by the word alone. A definition
 * embeds ids in "terminated_by", so its FromJson and ToJson call the StateId pair for each entry.
 * Events take a separate path through MachineStateTable::IdFromJson, which resolves them by
 * built-in word or by the state's name.
 */
#include "foundation/json_utf8.h"
#include "foundation/json_value.h"
#include "machines/states/machine_state_table.h"

#include <utility>

// The JSON forms of states, as the servers' "Monitoring.json" and the remote
// history carry them.

namespace ovra {
namespace {

struct KindWord {
    std::string_view word;
    StateKind kind;
};

constexpr KindWord kListKinds[] = {
    {"terminating", StateKind::Terminating},
    {"standard", StateKind::Standard},
    {"unmatched", StateKind::Unmatched},
};

constexpr KindWord kBuiltinKinds[] = {
    {"production", StateKind::Production}, {"setup", StateKind::Setup},
    {"alarm", StateKind::Alarm},           {"feed_hold", StateKind::FeedHold},
    {"no_monitor", StateKind::NoMonitor},
};

JsonValue JsonText(const std::string& text)
{
    // Only valid UTF-8 goes into a JSON text: a name is cut at its first
    // invalid sequence.
    return JsonValue(MakeJsonString(text.data(), text.data() + text.size()).text);
}

// Clears the bit as well as setting it, so the result does not depend on what the flags held
// before.
void SetFlag(std::uint32_t& flags, std::uint32_t bit, bool on)
{
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

// Only a JSON true counts: a number 1 or a string "true" reads as false.
bool IsTrue(const JsonValue& value)
{
    return value.IsBool() && value.AsBool();
}

}  // namespace

StateId StateId::FromJson(const JsonValue& object)
{
    const std::string type = object.Member("type").AsString({});
    // The index is read for list kinds only and reduced to its low 16 bits, so 65537 becomes 1;
    // without a usable index it is 0.
    for (const auto& entry : kListKinds)
        if (type == entry.word)
            return StateId(static_cast<std::uint16_t>(object.Member("index").AsUInt64(0) & 0xFFFFu), entry.kind);
    for (const auto& entry : kBuiltinKinds)
        if (type == entry.word)
            return StateId::Builtin(entry.kind);
    return {};
}

JsonValue StateId::ToJson() const
{
    JsonValue object;
    object["type"] = JsonValue(std::string(StateKindWord(kind)));
    if (IsListKind(kind))
        object["index"] = JsonValue(unsigned{index});
    return object;
}

StateDefinition StateDefinition::FromJson(const JsonValue& object)
{
    StateDefinition d;
    d.definition = object.Member("definition").AsString({});
    // The name starts out equal to the definition. ToJson writes the name under "definition", so a
    // name changed after reading is what gets written.
    d.name = d.definition;
    d.command = object.Member("command").AsString({});
    d.acknowledgement = object.Member("acknowledgement").AsString({});
    d.timeout = object.Member("timeout").AsInt64(0);
    // With a timeout of 0 the recipients are not read and the default lists stay, although ToJson
    // writes the lists whatever the timeout is.
    if (d.timeout != 0) {
        const JsonValue& recipients = object.Member("timeout_shift_email");
        for (unsigned shift = 0; shift < 3; ++shift)
            d.timeout_shift_email.Set(shift, recipients.At(shift).AsUInt32());
    }
    d.color = ParseHexColor(object.Member("color").AsString({}));

    SetFlag(d.flags, kIncludePartNumber, IsTrue(object.Member("include_partnumber")));
    SetFlag(d.flags, kLocking, IsTrue(object.Member("locking")));
    SetFlag(d.flags, kForcing, IsTrue(object.Member("forcing")));
    // A boolean "prevent_oee" wins over "planned", even when it is false: {prevent_oee: false,
    // planned: true} leaves kPlanned clear. ToJson writes only "planned".
    const JsonValue& prevent_oee = object.Member("prevent_oee");
    SetFlag(d.flags, kPlanned, IsTrue(prevent_oee.IsBool() ? prevent_oee : object.Member("planned")));
    // The flag is the inverse of the member, so an object without "requires_good_cycle_count" sets
    // it. ToJson inverts it back.
    SetFlag(d.flags, kNoGoodCycleCountRequired, !IsTrue(object.Member("requires_good_cycle_count")));

    const JsonValue& terminated_by = object.Member("terminated_by");
    // Anything but an array leaves the set empty, which fits ToJson leaving the key out for an
    // empty set. An entry with an unknown type word still inserts a default id.
    if (terminated_by.IsArray())
        for (std::size_t i = 0; i < terminated_by.Size(); ++i)
            d.terminated_by.insert(StateId::FromJson(terminated_by.At(i)));
    return d;
}

JsonValue StateDefinition::ToJson() const
{
    JsonValue object;
    object["definition"] = JsonText(name);
    object["command"] = JsonText(command);
    object["acknowledgement"] = JsonText(acknowledgement);
    object["timeout"] = JsonValue(static_cast<long long>(timeout));
    JsonValue& recipients = object["timeout_shift_email"];
    for (std::uint32_t list : timeout_shift_email.lists)
        recipients.PushBack(JsonValue(unsigned{list}));
    object["color"] = JsonValue(ColorToHex(color));
    object["include_partnumber"] = JsonValue((flags & kIncludePartNumber) != 0);
    object["locking"] = JsonValue((flags & kLocking) != 0);
    object["forcing"] = JsonValue((flags & kForcing) != 0);
    object["planned"] = JsonValue((flags & kPlanned) != 0);
    object["requires_good_cycle_count"] = JsonValue((flags & kNoGoodCycleCountRequired) == 0);
    if (!terminated_by.empty()) {
        JsonValue& ids = object["terminated_by"];
        for (const StateId& id : terminated_by)
            ids.PushBack(id.ToJson());
    }
    return object;
}

// A built-in word in "type" decides first. Other words, "standard" included, fall through to a
// look-up of "name" in this table; the event's index is not consulted. With neither, the result is
// a default id.
StateId MachineStateTable::IdFromJson(const JsonValue& event) const
{
    const JsonValue& type = event.Member("type");
    if (type.IsString())
        for (const auto& entry : kBuiltinKinds)
            if (type.GetString() == entry.word)
                return StateId::Builtin(entry.kind);
    const JsonValue& name = event.Member("name");
    if (name.IsString())
        return StateIdByName(name.GetString());
    return {};
}

}  // namespace ovra
