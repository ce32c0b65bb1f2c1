/*
 * Turns short command texts into machine updates by trying prefixes in a fixed order and stopping
 * at the first rule that decides. ParseMachineCommands holds that order and leaves setup texts to
 * CaptureSetupFile and counts to ReadPartsMade. Part numbers go through ApplyPartNumberCommand,
 * which fills the passed cycle standard, and that standard then travels inside the part update. An
 * empty configured command matches nothing, so a setting left blank switches its rule off.
 */
#include "activity/part_numbers/machine_commands.h"

#include "activity/part_numbers/command_matching.h"
#include "activity/updates/machine_update_makers.h"
#include "activity/part_numbers/part_number_command.h"
#include "foundation/checked_parse.h"
#include "machines/config/machine_configuration.h"

#include <array>
#include <optional>

namespace ovra {
namespace {

// Plain byte ranges, so the result does not depend on the locale, and bytes above 127 count as
// separators in an operator id.
bool IsAsciiAlnum(char c)
{
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Moves the update in; a braced initializer list would have to copy it.
std::vector<MachineUpdate> One(MachineUpdate update)
{
    std::vector<MachineUpdate> updates;
    updates.push_back(std::move(update));
    return updates;
}

// NoMatch lets the caller go on with its next rule, whereas Empty means the text was a parts-made
// message that yields no update, which ends the search.
enum class Outcome { NoMatch, Empty, Count };

// "<prefix>...<digit>...,<count>[,<head>]": the number before the first ","
// is not used; a head of 2 or more belongs to the second head.
Outcome ReadPartsMade(std::string_view text, std::string_view prefix, std::uint32_t& count)
{
    if (!MatchCommandText(text, prefix, true))
        return Outcome::NoMatch;
    std::size_t digit = prefix.size();
    while (digit < text.size() && !IsAsciiDigit(text[digit]))
        ++digit;
    if (digit >= text.size())
        return Outcome::Empty;
    const std::size_t comma = text.find(',', digit);
    if (comma == std::string_view::npos)
        return Outcome::NoMatch;
    const auto value = ParseInt32(text.substr(comma + 1));
    // A negative count is no count of parts; it must not wrap into billions.
    if (value.value < 0)
        return Outcome::Empty;
    const std::size_t second = text.find(',', comma + 1);
    // In "_PARTS_MADE:1,25,2" the 1 is skipped, 25 is the count, and the head 2 makes the whole
    // message yield nothing. Without a second comma the count is taken.
    if (second != std::string_view::npos && ParseInt32(text.substr(second + 1)).value >= 2)
        return Outcome::Empty;
    count = static_cast<std::uint32_t>(value.value);
    return Outcome::Count;
}

}  // namespace

MachineUpdate MakeStatusQuery()
{
    return MachineUpdate(UpdateKind::StatusQuery);
}

MachineUpdate MakeStateChange(std::uint32_t state, std::string text)
{
    MachineUpdate update(UpdateKind::ForceState);
    update.state = StateId::FromPacked(state);
    update.text = std::move(text);
    return update;
}

MachineUpdate MakeCycleOnUpdate()
{
    return MakeDprintCycleUpdate(true);
}

MachineUpdate MakeCycleOffUpdate()
{
    return MakeDprintCycleUpdate(false);
}

MachineUpdate MakeStateCommandUpdate(std::string_view text, StateId state)
{
    std::string comment;
    if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
        std::string_view rest = text.substr(comma + 1);
        // Just the end is trimmed: "STOP, tool worn" followed by a line end gives the comment "
        // tool worn", leading blank included.
        while (!rest.empty() && IsCSpace(rest.back()))
            rest.remove_suffix(1);
        comment = std::string(rest);
    }
    return MakeStateUpdate(state, std::move(comment));
}

// The first prefix that fits is cut off, so a configured command that itself begins with "_SETUP"
// never gets its turn; what follows "_SETUP" is then searched for the part number.
std::vector<MachineUpdate> CaptureSetupFile(std::string_view text, const MachineConfiguration& configuration,
                                            CycleStandard standard)
{
    const std::array<std::string_view, 3> prefixes = {
        "_SETUP", "_SSETUP", configuration.monitoring.states.Builtin(BuiltinState::Setup).command};
    std::optional<std::string_view> rest;
    for (const std::string_view prefix : prefixes) {
        if (MatchCommandText(text, prefix, true)) {
            rest = text.substr(prefix.size());
            break;
        }
    }
    if (!rest)
        return {};

    std::vector<MachineUpdate> updates = One(MakeStateUpdate(kSetupState, {}));
    for (const std::string_view command : {",", "#", "/"}) {
        // A failed try leaves the standard as it was, so the next separator starts from the same
        // values. After a success the loop must end, because the standard has been moved from.
        if (ApplyPartNumberCommand(standard, *rest, command, configuration)) {
            updates.push_back(MakePartUpdate(std::move(standard)));
            break;
        }
    }
    return updates;
}

std::vector<MachineUpdate> ParseMachineCommands(std::string_view text, const MachineConfiguration& configuration,
                                                CycleStandard standard)
{
    const MonitoringConfiguration& monitoring = configuration.monitoring;
    const MachineStateTable& states = monitoring.states;

    if (MatchCommandText(text, monitoring.status_command, true))
        return One(MakeStatusQuery());
    // Checked before the state tables, so a table state with the same command text cannot take
    // cycle-on away from production.
    if (MatchCommandText(text, states.Builtin(BuiltinState::CycleOn).command, true))
        return One(MakeStateCommandUpdate(text, kProductionState));
    // Terminating states first: a command shared with a standard state ends
    // what the machine is doing.
    for (std::size_t i = 0; i < states.Terminating().size(); ++i) {
        // The position in the table becomes the number in the state id, so the order of the table
        // matters.
        if (MatchCommandText(text, states.Terminating()[i].command, true))
            return One(MakeStateCommandUpdate(text, StateId(static_cast<std::uint16_t>(i), StateKind::Terminating)));
    }
    for (std::size_t i = 0; i < states.Standard().size(); ++i) {
        if (MatchCommandText(text, states.Standard()[i].command, true))
            return One(MakeStateCommandUpdate(text, StateId(static_cast<std::uint16_t>(i), StateKind::Standard)));
    }
    // CaptureSetupFile gets its own copy of the standard, as the part number rule below still
    // needs the original.
    if (auto setup = CaptureSetupFile(text, configuration, standard); !setup.empty())
        return setup;

    for (const std::string_view prefix : {std::string_view("_PARTS_MADE:"), std::string_view(monitoring.part_count_command)}) {
        std::uint32_t count = 0;
        const Outcome outcome = ReadPartsMade(text, prefix, count);
        if (outcome == Outcome::Empty)
            return {};
        if (outcome == Outcome::Count)
            return One(MakePartsMadeUpdate(count));
    }

    // With the command "OP", the text "OP: J-12 X" gives "J-12": everything up to the first letter
    // or digit is skipped, and a hyphen counts just inside the id. A text with the command but no
    // id gives no update, and the later rules are not tried.
    if (MatchCommandText(text, monitoring.op_id_command, true)) {
        std::size_t start = monitoring.op_id_command.size();
        while (start < text.size() && !IsAsciiAlnum(text[start]))
            ++start;
        if (start >= text.size())
            return {};
        std::size_t end = start;
        while (end < text.size() && (IsAsciiAlnum(text[end]) || text[end] == '-'))
            ++end;
        return One(MakeOperatorUpdate(std::string(text.substr(start, end - start))));
    }

    // Unlike the operator rule, a part command that cannot be applied, for example one for head 2,
    // falls through to the next rule.
    if (MatchCommandText(text, monitoring.part_number_command, true) &&
        ApplyPartNumberCommand(standard, text, monitoring.part_number_command, configuration))
        return One(MakePartUpdate(std::move(standard)));

    if (MatchCommandText(text, monitoring.bad_part_command, true))
        return One(MakePartsMadeUpdate(1));
    return {};
}

}  // namespace ovra
