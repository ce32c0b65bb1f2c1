/*
 * Converts one machine's JSON object to a MonitoringConfiguration and back. FromJson fills a
 * default-constructed configuration group by group, lets ReadEvents edit the state table inside
 * it, and settles the source selectors last, because they depend on flags from other groups.
 * ToJson writes the same layout but computes the "enabled" flags from the configuration, so they
 * are results and not stored settings. Durations are ticks in memory and whole minutes or seconds
 * in the file, so a round trip drops fractions. A key or unit changed on one side has to change on
 * the other.
 */
#include "foundation/json_value.h"
#include "machines/config/monitoring_configuration.h"

#include <algorithm>
#include <limits>

// One machine object of a server's "Monitoring.json". The reader takes every
// value through the typed reads, so nothing in a file can make it fail; the
// writer is its inverse.

namespace ovra {
namespace {

// The JSON keys of the ten built-in states and their table setters.
struct BuiltinKey {
    const char* key;
    BuiltinState state;
};

// Only WriteEvents walks this table. ReadEvents spells the same keys itself, so a renamed key has
// to change in both places.
constexpr BuiltinKey kBuiltinKeys[] = {
    {"no_monitor", BuiltinState::NoMonitor}, {"cycle_spindle_on", BuiltinState::CycleSpindleOn},
    {"spindle_on", BuiltinState::SpindleOn}, {"locked", BuiltinState::Locked},
    {"cycle_on", BuiltinState::CycleOn},     {"cycle_off", BuiltinState::CycleOff},
    {"setup", BuiltinState::Setup},          {"alarm", BuiltinState::Alarm},
    {"loading", BuiltinState::Loading},      {"feed_hold", BuiltinState::FeedHold},
};

// The order feed, spindle, rapid is shared with the two local arrays in ToJson, which are indexed
// together with this one.
constexpr const char* kOverrideKeys[] = {"feed_override", "spindle_override", "rapid_override"};

std::string Text(const JsonValue& object, const char* key)
{
    return object.Member(key).AsString({});
}

bool Flag(const JsonValue& object, const char* key)
{
    return object.Member(key).AsBool(false);
}

// Stricter than Flag: the value must be a JSON boolean before its payload is looked at, so a
// number or a text does not count as true. The source rules in FromJson rely on this.
bool IsTrue(const JsonValue& value)
{
    return value.IsBool() && value.BoolPayload();
}

// Durations of the file are 32-bit counts of whole units; in 64 bits no
// such count overflows the tick range.
Ticks UnitsToTicks(const JsonValue& value, Ticks unit)
{
    // A missing count is taken as 0 units and gives 0 ticks; a negative count stays negative.
    return Ticks{value.AsInt(0)} * unit;
}

// Whole units truncated toward zero; a tick count beyond the 32-bit range of
// the file's minutes is clamped to it.
JsonValue TicksToUnits32(Ticks ticks, Ticks unit)
{
    // With a minute as the unit, 90 seconds give 1, which reads back as 60 seconds.
    const Ticks units = ticks / unit;
    // The clamp runs in Ticks, before the cast: narrowing first could turn a huge duration into a
    // small or negative count.
    return JsonValue(static_cast<int>(std::clamp<Ticks>(units, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max())));
}

// Used for the durations kept in seconds. The quotient goes out in 64 bits without a clamp, and
// truncates in the same way: 2.5 seconds are written as 2.
JsonValue TicksToUnits64(Ticks ticks, Ticks unit)
{
    return JsonValue(static_cast<long long>(ticks / unit));
}

// Only valid UTF-8 goes into JSON text: a text is cut at its first invalid
// sequence.
JsonValue JsonText(const std::string& text)
{
    return JsonValue::FromText(text);
}

// Reads exactly three elements, one per shift, whatever the length of the array; further elements
// are ignored.
ShiftEmailRecipients ReadRecipients(const JsonValue& array)
{
    ShiftEmailRecipients recipients;
    for (unsigned shift = 0; shift < 3; ++shift)
        recipients.Set(shift, array.At(shift).AsUInt32());
    return recipients;
}

JsonValue WriteRecipients(const ShiftEmailRecipients& recipients)
{
    JsonValue array;
    // Setting the kind first makes the value an array before anything is pushed.
    array.SetKind(JsonKind::Array);
    for (std::uint32_t list : recipients.lists)
        array.PushBack(JsonValue(unsigned{list}));
    return array;
}

// Leaves enabled_for_cycle_count alone, because the file keeps that flag beside the "heads" array
// and not inside a head. The caller fills it in afterwards.
HeadCommands ReadHead(const JsonValue& head)
{
    HeadCommands h;
    h.off_command = Text(head, "off_command");
    h.on_command = Text(head, "on_command");
    h.part_number_command = Text(head, "part_number_command");
    h.off_only = Flag(head, "off_only");
    return h;
}

JsonValue WriteHead(const HeadCommands& h)
{
    JsonValue head;
    head["off_command"] = JsonText(h.off_command);
    head["on_command"] = JsonText(h.on_command);
    head["part_number_command"] = JsonText(h.part_number_command);
    head["off_only"] = JsonValue(h.off_only);
    return head;
}

// Low 8 bits of an integer, the default when it is missing or does not fit.
std::uint8_t LowByte(const JsonValue& value, int default_value)
{
    // The cast to unsigned comes first so that negative numbers wrap in a defined way: -1 becomes
    // 0xFFFFFFFF and then 255. A number above the byte range keeps only its low bits, so 300
    // (0x12C) gives 44 (0x2C).
    return static_cast<std::uint8_t>(static_cast<unsigned>(value.AsInt(default_value)) & 0xFFu);
}

// Edits the table in place. Each built-in setter runs even when its key is absent, with whatever
// StateDefinition::FromJson makes of the missing member, while the two lists touch only as many
// entries as the file holds.
void ReadEvents(const JsonValue& events, MachineStateTable& table)
{
    auto definition = [&events](const char* key) { return StateDefinition::FromJson(events.Member(key)); };

    // These take only what the table lets the configuration change; their
    // terminations are not read.
    table.SetNoMonitor(definition("no_monitor"));
    table.SetCycleOff(definition("cycle_off"));
    table.SetCycleSpindleOn(definition("cycle_spindle_on"));
    table.SetSpindleOn(definition("spindle_on"));
    table.SetLocked(definition("locked"));
    table.SetLoading(definition("loading"));

    // Read after "cycle_off": both set the texts of both production entries,
    // so cycle on's texts win.
    const StateDefinition cycle_on = definition("cycle_on");
    // The definition is const and passed without a move, so its terminated_by is still intact for
    // the next call, which files it under kProductionState.
    table.SetCycleOn(cycle_on);
    table.SetTerminatedBy(kProductionState, cycle_on.terminated_by);

    // Each row ties a key to a setter and to the id whose terminations are set. The id must name
    // the same state as the setter, or the terminations land on another state.
    const struct {
        const char* key;
        StateId id;
        void (MachineStateTable::*set)(StateDefinition);
    } terminated[] = {
        {"setup", kSetupState, &MachineStateTable::SetSetup},
        {"alarm", kAlarmState, &MachineStateTable::SetAlarm},
        {"feed_hold", kFeedHoldState, &MachineStateTable::SetFeedHold},
    };
    for (const auto& entry : terminated) {
        StateDefinition d = definition(entry.key);
        // Copied out before the definition is moved into the setter; after the move the member's
        // content could no longer be relied on.
        const StateIdSet terminated_by = d.terminated_by;
        (table.*entry.set)(std::move(d));
        table.SetTerminatedBy(entry.id, terminated_by);
    }

    // The lists only replace entries the table has: a file cannot lengthen
    // them. A value that is not an array holds no entries (its size would
    // otherwise be a text's length or an object's member count, and each of
    // those "entries" would wipe a state).
    const JsonValue& terminating = events.Member("terminating");
    const std::size_t terminating_count = terminating.IsArray() ? terminating.Size() : 0;
    // Both counts bound the loop. With five entries in the file and three in the table, the last
    // two are ignored; with two in the file, the third table entry stays as it was.
    for (std::size_t i = 0; i < terminating_count && i < table.TerminatingCount(); ++i) {
        const StateDefinition d = StateDefinition::FromJson(terminating.At(i));
        // The position in the file's array is the state's number: element 2 describes terminating
        // state 2, so reordering the array changes which state each definition belongs to.
        const StateId id(static_cast<std::uint16_t>(i), StateKind::Terminating);
        table.SetTerminating(i, d);
        table.SetTerminatedBy(id, d.terminated_by);
        // Alarm and feed hold are added after the file's own set has been stored, so they end a
        // terminating state even when the file does not list them.
        table.SetTerminatedByMember(id, kAlarmState, true);
        table.SetTerminatedByMember(id, kFeedHoldState, true);
    }

    const JsonValue& standard = events.Member("standard");
    const std::size_t standard_count = standard.IsArray() ? standard.Size() : 0;
    for (std::size_t i = 0; i < standard_count && i < table.StandardCount(); ++i) {
        StateDefinition d = StateDefinition::FromJson(standard.At(i));
        const StateIdSet terminated_by = std::move(d.terminated_by);
        // A moved-from set is valid but its content is unspecified. Clearing it makes sure
        // SetStandard gets a definition without terminations; the file's set follows through
        // SetTerminatedBy.
        d.terminated_by.clear();
        const StateId id(static_cast<std::uint16_t>(i), StateKind::Standard);
        table.SetStandard(i, std::move(d));
        table.SetTerminatedBy(id, terminated_by);
        // A reason ends at an alarm, a feed hold, a setup, any terminating
        // state and any other reason.
        for (const StateId other : {kAlarmState, kFeedHoldState, kSetupState})
            table.SetTerminatedByMember(id, other, true);
        // Runs over the table's count, not the file's, so states the file does not describe are
        // included. With four terminating and three standard states, reason 1 gets 3 + 4 + 2 = 9
        // forced members. Standard entries past the end of the file's list are not visited and get
        // none of this.
        for (std::size_t j = 0; j < table.TerminatingCount(); ++j)
            table.SetTerminatedByMember(id, StateId(static_cast<std::uint16_t>(j), StateKind::Terminating), true);
        for (std::size_t k = 0; k < table.StandardCount(); ++k)
            if (k != i)
                table.SetTerminatedByMember(id, StateId(static_cast<std::uint16_t>(k), StateKind::Standard), true);
        // The loop above merely skips the reason itself, so an id that came in with the file's own
        // set would remain. Removing it here keeps a reason from being ended by itself.
        table.SetTerminatedByMember(id, id, false);
    }
}

// Writes the full table, including entries a file never set. Each list's index becomes its array
// position, which is how ReadEvents finds the state again.
JsonValue WriteEvents(const MachineStateTable& table)
{
    JsonValue events;
    for (const auto& entry : kBuiltinKeys)
        events[entry.key] = table.Builtin(entry.state).ToJson();
    JsonValue& terminating = events["terminating"];
    // Without this an empty list might not be written as an array, and ReadEvents takes entries
    // from nothing but arrays.
    terminating.SetKind(JsonKind::Array);
    for (const StateDefinition& d : table.Terminating())
        terminating.PushBack(d.ToJson());
    JsonValue& standard = events["standard"];
    standard.SetKind(JsonKind::Array);
    for (const StateDefinition& d : table.Standard())
        standard.PushBack(d.ToJson());
    return events;
}

}  // namespace

// Most groups can be read in any order. Two orders matter: the heads before their cycle count
// flag, and the source rules at the end, where each rule may override the one before it.
MonitoringConfiguration MonitoringConfiguration::FromJson(const JsonValue& machine)
{
    MonitoringConfiguration c;

    const JsonValue& cycle_time = machine.Member("cycle_time");
    c.cycle_standard = CycleStandard::FromJson(cycle_time);
    // The warm-up is in minutes and the two durations below are in seconds: a 5 means five minutes
    // here and five seconds there. ToJson has to divide by the same units.
    c.warmup = UnitsToTicks(cycle_time.Member("warmup"), kTicksPerMinute);
    c.extra_cycle_on = UnitsToTicks(cycle_time.Member("extra_cycle_on"), kTicksPerSecond);
    c.min_cycle_off = UnitsToTicks(cycle_time.Member("min_cycle_off"), kTicksPerSecond);

    const JsonValue& dprint = machine.Member("dprint");
    // Replaces the whole HeadCommands, so the flag on the next line must be set after it or it
    // would be lost.
    c.heads = ReadHead(dprint.Member("heads").At(0));
    c.heads.enabled_for_cycle_count = Flag(dprint, "enabled_for_cycle_count");
    c.dprint_termination = Text(dprint, "termination");
    c.dprint_operator_command = Text(dprint, "operator_command");
    c.dprint_production_command = Text(dprint, "production_command");
    c.dprint_job_number_command = Text(dprint, "job_number_command");
    c.dprint_filename = Text(dprint, "filename");
    const JsonValue& dprint_email = dprint.Member("email");
    c.dprint_email_command = Text(dprint_email, "command");
    c.dprint_shift_email = ReadRecipients(dprint_email.Member("shift_email"));

    const JsonValue& pyrlo = machine.Member("pyrlo");
    c.handshake = Flag(pyrlo, "handshake");
    c.no_board_shift_email = ReadRecipients(pyrlo.Member("no_board_shift_email"));
    c.tavrel2_mon_board = Flag(pyrlo, "tavrel2_mon_board");
    c.tavrel2_mon_event = Flag(pyrlo, "tavrel2_mon_event");
    const JsonValue& cycle_start_disable = pyrlo.Member("cycle_start_disable");
    c.cycle_start_disable_timeout = UnitsToTicks(cycle_start_disable.Member("timeout"), kTicksPerMinute);
    c.feed_override_input = OverrideInput::FromJson(pyrlo.Member("feed_override"));
    c.spindle_override_input = OverrideInput::FromJson(pyrlo.Member("spindle_override"));
    c.rapid_override_input = OverrideInput::FromJson(pyrlo.Member("rapid_override"));

    // Only the first element of "current" counts. A missing one gives -1, the number ToJson writes
    // for an override without a value.
    auto current = [&pyrlo](const char* key) { return pyrlo.Member(key).Member("current").At(0).AsInt(-1); };
    // The optional is filled even when the file has no override at all, so a configuration read
    // from JSON has override_values present.
    OverrideValues& values = c.override_values.emplace();
    values.SetFeedOverride(current("feed_override"));
    values.SetSpindleOverride(current("spindle_override"));
    values.SetRapidOverride(current("rapid_override"));

    c.download_starts_setup = Flag(machine, "download_starts_setup");
    c.mazak_work_number = Flag(machine, "mazak_work_number");
    c.mazak_program_name = Flag(machine, "mazak_program_name");
    c.filename_is_command = Flag(machine, "filename_is_command");
    c.setup_credit = Flag(machine, "setup_credit");
    c.cycle_count_setup_only = Flag(machine, "cycle_count_setup_only");
    c.part_count_flags.reset_part_count_at_shift_end = Flag(machine, "reset_part_count_at_shift_end");
    // The key is phrased as a negative. When it is missing, Flag gives false and the part count is
    // reset on setup.
    c.part_count_flags.reset_part_count_on_setup = !Flag(machine, "no_setup_reset_part_count");
    c.required_good_parts = machine.Member("required_good_parts").AsInt(0);
    c.department.name = Text(machine, "department");
    c.installation_notes = Text(machine, "installation_notes");

    const JsonValue& status = machine.Member("status");
    c.status_command = Text(status, "command");
    c.status_acknowledgement = Text(status, "acknowledgement");
    const JsonValue& part_count = machine.Member("part_count");
    c.part_count_command = Text(part_count, "command");
    c.part_count_acknowledgement = Text(part_count, "acknowledgement");
    const JsonValue& op_id = machine.Member("op_id");
    c.op_id_command = Text(op_id, "command");
    c.op_id_acknowledgement = Text(op_id, "acknowledgement");
    c.op_id_reset = Flag(op_id, "reset");
    const JsonValue& part_number = machine.Member("part_number");
    c.part_number_command = Text(part_number, "command");
    c.part_number_acknowledgement = Text(part_number, "acknowledgement");
    c.part_number_termination = Text(part_number, "termination");
    c.part_number_head_command = Text(part_number, "head_command");
    c.part_program_command = Text(part_number, "part_program_command");
    c.call_program_command = Text(part_number, "call_program_command");
    c.extended_charset = Flag(part_number, "extended_charset");
    c.bad_part_command = Text(machine.Member("bad_part"), "command");

    ReadEvents(machine.Member("events"), c.states);

    c.cycle_low_shift_email = ReadRecipients(machine.Member("cycle_low_shift_email"));
    c.starting_event = StateId::FromJson(machine.Member("starting_event"));
    c.production_starting_event = StateId::FromJson(machine.Member("production_starting_event"));

    // Source rules, in this order.
    const JsonValue& sources = machine.Member("sources");
    // Kept by reference because it is used twice: for its number now, and for its kind in the last
    // rule.
    const JsonValue& disable_source = sources.Member("cycle_start_disable").Member("source");
    // A missing selector falls back to -1, which LowByte turns into 255, the unset value that the
    // next rule tests for. A file that says -1 outright ends up the same.
    c.sources.default_source = LowByte(sources.Member("default").Member("source"), -1);
    c.sources.cycle_source = LowByte(sources.Member("cycle").Member("source"), -1);
    c.sources.cycle_start_disable_enabled = LowByte(disable_source, 0);
    // An explicit default source wins over the board flag. With no "sources" and "enabled" true
    // under "pyrlo", the selector goes from 255 to kBoard; the cycle source is not changed by this
    // rule.
    if (c.sources.default_source == SourceSelectors::kUnset && IsTrue(pyrlo.Member("enabled")))
        c.sources.default_source = SourceSelectors::kBoard;
    // Comes after the board rule so that a machine not enabled ends with kNone even if its board
    // is. A missing "enabled", or one that is not a boolean, has the same effect as false.
    if (!IsTrue(machine.Member("enabled")))
        c.SetSources(SourceSelectors::kNone);
    // The boolean under "pyrlo" is a fallback for files without a numeric selector. A selector of
    // 0 therefore stands even when that boolean is true.
    if (!disable_source.IsNumber())
        c.sources.cycle_start_disable_enabled = IsTrue(cycle_start_disable.Member("enabled")) ? 1 : 0;
    return c;
}

JsonValue MonitoringConfiguration::ToJson(const MonitoringConfiguration& c)
{
    JsonValue machine;
    machine["download_starts_setup"] = JsonValue(c.download_starts_setup);
    machine["mazak_work_number"] = JsonValue(c.mazak_work_number);
    machine["mazak_program_name"] = JsonValue(c.mazak_program_name);
    machine["filename_is_command"] = JsonValue(c.filename_is_command);
    machine["setup_credit"] = JsonValue(c.setup_credit);
    machine["cycle_count_setup_only"] = JsonValue(c.cycle_count_setup_only);
    machine["reset_part_count_at_shift_end"] = JsonValue(c.part_count_flags.reset_part_count_at_shift_end);
    machine["no_setup_reset_part_count"] = JsonValue(!c.part_count_flags.reset_part_count_on_setup);
    machine["required_good_parts"] = JsonValue(c.required_good_parts);
    machine["department"] = JsonText(c.department.name);
    machine["installation_notes"] = JsonText(c.installation_notes);
    machine["starting_event"] = c.starting_event.ToJson();
    machine["production_starting_event"] = c.production_starting_event.ToJson();
    machine["cycle_low_shift_email"] = WriteRecipients(c.cycle_low_shift_email);

    // FromJson calls SetSources(kNone) unless this key is true, so the selectors written below
    // survive a read only together with it.
    machine["enabled"] = JsonValue(c.AreSourcesSet());
    JsonValue& sources = machine["sources"];
    // The two selectors as signed bytes (unset 255 is -1), the third unsigned.
    sources["default"]["source"] = JsonValue(int{static_cast<std::int8_t>(c.sources.default_source)});
    // A selector of 200 is written as -56, and LowByte brings it back to 200, so the signed form
    // loses nothing.
    sources["cycle"]["source"] = JsonValue(int{static_cast<std::int8_t>(c.sources.cycle_source)});
    sources["cycle_start_disable"]["source"] = JsonValue(unsigned{c.sources.cycle_start_disable_enabled});

    // Here and below, a reference to a nested object is finished with before its parent gains
    // another key, so none has to outlive an insertion.
    JsonValue& status = machine["status"];
    status["command"] = JsonText(c.status_command);
    status["acknowledgement"] = JsonText(c.status_acknowledgement);
    JsonValue& part_count = machine["part_count"];
    part_count["command"] = JsonText(c.part_count_command);
    part_count["acknowledgement"] = JsonText(c.part_count_acknowledgement);
    JsonValue& op_id = machine["op_id"];
    op_id["command"] = JsonText(c.op_id_command);
    op_id["acknowledgement"] = JsonText(c.op_id_acknowledgement);
    op_id["reset"] = JsonValue(c.op_id_reset);
    JsonValue& part_number = machine["part_number"];
    part_number["command"] = JsonText(c.part_number_command);
    part_number["acknowledgement"] = JsonText(c.part_number_acknowledgement);
    part_number["termination"] = JsonText(c.part_number_termination);
    part_number["head_command"] = JsonText(c.part_number_head_command);
    part_number["part_program_command"] = JsonText(c.part_program_command);
    part_number["call_program_command"] = JsonText(c.call_program_command);
    part_number["extended_charset"] = JsonValue(c.extended_charset);
    machine["bad_part"]["command"] = JsonText(c.bad_part_command);

    JsonValue& dprint = machine["dprint"];
    // Readers take the first head; the file form keeps two.
    JsonValue& heads = dprint["heads"];
    heads.PushBack(WriteHead(c.heads));
    heads.PushBack(WriteHead(c.heads));
    dprint["enabled_for_cycle_count"] = JsonValue(c.heads.enabled_for_cycle_count);
    // Computed from the commands for other readers of the format; FromJson does not look at it.
    dprint["enabled"] = JsonValue(c.heads.HasAnyCommand());
    dprint["termination"] = JsonText(c.dprint_termination);
    dprint["operator_command"] = JsonText(c.dprint_operator_command);
    dprint["production_command"] = JsonText(c.dprint_production_command);
    dprint["job_number_command"] = JsonText(c.dprint_job_number_command);
    dprint["filename"] = JsonText(c.dprint_filename);
    dprint["email"]["command"] = JsonText(c.dprint_email_command);
    dprint["email"]["shift_email"] = WriteRecipients(c.dprint_shift_email);

    JsonValue& pyrlo = machine["pyrlo"];
    pyrlo["enabled"] = JsonValue(c.UsesBoard());
    pyrlo["handshake"] = JsonValue(c.handshake);
    pyrlo["tavrel2_mon_board"] = JsonValue(c.tavrel2_mon_board);
    pyrlo["tavrel2_mon_event"] = JsonValue(c.tavrel2_mon_event);
    pyrlo["no_board_shift_email"] = WriteRecipients(c.no_board_shift_email);
    pyrlo["cycle_start_disable"]["timeout"] = TicksToUnits32(c.cycle_start_disable_timeout, kTicksPerMinute);
    // FromJson uses this flag only when the numeric selector under "sources" is absent, so the two
    // are derived from the same byte and agree.
    pyrlo["cycle_start_disable"]["enabled"] = JsonValue(c.sources.cycle_start_disable_enabled != 0);
    const OverrideInput* inputs[] = {&c.feed_override_input, &c.spindle_override_input, &c.rapid_override_input};
    // Without stored values an empty OverrideValues stands in, and an override with no value is
    // written as -1.
    const OverrideValues values = c.override_values.value_or(OverrideValues{});
    const std::optional<std::int32_t> current[] = {values.feed_override, values.spindle_override,
                                                   values.rapid_override};
    for (std::size_t i = 0; i < 3; ++i) {
        JsonValue& input = pyrlo[kOverrideKeys[i]];
        // This assignment replaces the whole object, so "current" has to be added after it. A
        // value of 85 is written as [85, 85], of which FromJson reads the first.
        input = inputs[i]->ToJson();
        const int value = current[i].value_or(-1);
        input["current"] = MakeJsonArray({JsonValue(value), JsonValue(value)});
    }

    // Without a standard the object carries the default one, which is what
    // a reader makes of a "cycle_time" without standard keys anyway.
    JsonValue& cycle_time = machine["cycle_time"];
    // Assigned before the durations, which live in the same object and would be overwritten if the
    // standard came later.
    cycle_time = c.cycle_standard.value_or(CycleStandard{}).ToJson();
    cycle_time["warmup"] = TicksToUnits32(c.warmup, kTicksPerMinute);
    cycle_time["extra_cycle_on"] = TicksToUnits64(c.extra_cycle_on, kTicksPerSecond);
    cycle_time["min_cycle_off"] = TicksToUnits64(c.min_cycle_off, kTicksPerSecond);

    machine["events"] = WriteEvents(c.states);
    return machine;
}

}  // namespace ovra
