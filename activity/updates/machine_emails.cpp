/*
 * Builds the text of each machine notice and queues it on the machine's runtime. Most notices pick
 * an address list by the shift at the event's time, and ComposeEmail turns that list number into
 * recipients and stops if there are none. The state-time and download notices look up their
 * recipients themselves, so they can return before any text is built. All of them read the entry's
 * configuration and history, so the texts describe the machine as it is when the call is made.
 */
#include "activity/updates/machine_emails.h"

#include "machines/registry/machine_entry.h"

#include <fmt/format.h>

namespace ovra {

// Callers pass the result on unchecked: ShiftEmailListNumber turns -1 into list 0, which has no
// recipients, so an event outside every shift sends nothing.
int ShiftIndexAt(const MachineEntry& entry, Ticks time)
{
    return entry.configuration.monitoring.department.schedule.Locate(time).shift_index;
}

void ComposeEmail(MachineEntry& entry, std::uint32_t list, std::string subject, std::string body)
{
    std::string recipients = entry.EmailList(list);
    // Having no recipients is the normal way to switch a notice off, so it ends quietly here and
    // the caller is not told.
    if (recipients.empty())
        return;
    entry.runtime.QueueEmail(EmailMessage(std::move(recipients), std::move(subject), std::move(body)));
}

void ComposeHardwareEmail(MachineEntry& entry, bool online)
{
    const std::string& name = entry.configuration.name;
    const std::uint32_t list = entry.configuration.dnc.value_ol;
    if (online)
        ComposeEmail(entry, list, "Hardware ON line", fmt::format("Machine {} Hardware ON line.", name));
    else
        ComposeEmail(entry, list, "Hardware OFF line", fmt::format("Machine {} Hardware OFF line.", name));
}

void ComposeBoardLostEmail(MachineEntry& entry, Ticks time)
{
    const std::uint32_t list =
        ShiftEmailListNumber(entry.configuration.monitoring.no_board_shift_email, ShiftIndexAt(entry, time));
    ComposeEmail(entry, list, "Pyrlo disconnect",
                 fmt::format("Machine {} Pyrlo has been disconnected.", entry.configuration.name));
}

void ComposeCycleLowEmail(MachineEntry& entry, Ticks time)
{
    const std::uint32_t list =
        ShiftEmailListNumber(entry.configuration.monitoring.cycle_low_shift_email, ShiftIndexAt(entry, time));
    ComposeEmail(entry, list, "Cycle Low", fmt::format("Machine {} cycle time is too low.", entry.configuration.name));
}

void ComposeInstantEmail(MachineEntry& entry, Ticks time, const std::string& text)
{
    const std::uint32_t list =
        ShiftEmailListNumber(entry.configuration.monitoring.dprint_shift_email, ShiftIndexAt(entry, time));
    ComposeEmail(entry, list, "Machine Monitoring Instant Email",
                 fmt::format("Machine {} {}", entry.configuration.name, text));
}

namespace {

// The state's name with the current comment and part number as the state
// asks.
std::string StateTimeSubject(const MachineEntry& entry, const MachineStatus& status, const StateDefinition& definition)
{
    const MachineHistory& history = entry.runtime.history;
    // The idle check comes first, so idle production reads "IDLE" whatever its definition is
    // called. A state named DOWN with comment "tool" and part P1 gives "DOWN (tool, P/N: P1)";
    // without the comment it gives "DOWN (P/N: P1)".
    std::string subject = IsIdleProduction(status) ? std::string("IDLE") : definition.name;
    const std::string& comment = history.CurrentComment();
    const bool withPart = (definition.flags & StateDefinition::kIncludePartNumber) != 0;
    if (!comment.empty() && withPart)
        subject += fmt::format(" ({}, P/N: {})", comment, history.CurrentCycleStandard().part_number);
    else if (!comment.empty())
        subject += fmt::format(" ({})", comment);
    else if (withPart)
        subject += fmt::format(" (P/N: {})", history.CurrentCycleStandard().part_number);
    return subject;
}

}  // namespace

void ComposeStateTimeEmail(MachineEntry& entry, Ticks time)
{
    // The definition lookup and the idle check in the subject both use this normalized status, so
    // they cannot disagree.
    const MachineStatus status = NormalizedStatus(entry.runtime.history.CurrentStatus());
    const StateDefinition& definition = entry.configuration.monitoring.states.DefinitionFor(status);
    std::string recipients =
        entry.EmailList(ShiftEmailListNumber(definition.timeout_shift_email, ShiftIndexAt(entry, time)));
    // Returning here leaves timeout_reported as it was: a notice without recipients does not count
    // as reported.
    if (recipients.empty())
        return;

    std::string subject = StateTimeSubject(entry, status, definition);
    const std::string& name = entry.configuration.name;
    // Whole minutes, rounded down: 59 gives 0 and the "changed to" wording, 90 gives "more than 1
    // minute", 120 gives "2 minutes".
    const std::int64_t minutes = definition.timeout / 60;
    std::string body = minutes == 0 ? fmt::format("Machine {} changed to {}.", name, subject)
                                    : fmt::format("Machine {} is in {} for more than {} minute{}.", name, subject,
                                                  minutes, minutes == 1 ? "" : "s");
    // ApplyUpdate clears this mark once a later update changes the state.
    entry.runtime.timeout_reported = 1;
    entry.runtime.QueueEmail(EmailMessage(std::move(recipients), std::move(subject), std::move(body)));
}

void ComposeDownloadNotice(MachineEntry& entry, const TransferFileSet& files)
{
    // This setting holds the addresses themselves, not a list number, so neither EmailList nor the
    // shift is involved.
    const std::string& recipients = entry.configuration.dnc.transmit.text_1;
    if (recipients.empty())
        return;
    // One file follows on the same line; two or more start on a new line, one path per line.
    std::string body =
        fmt::format("Machine {} downloaded{}", entry.configuration.name, files.files.size() > 1 ? ":\n" : " ");
    for (const TransferFile& file : files.files) {
        body += file.path.string();  // paths are UTF-8 here
        body += '\n';
    }
    entry.runtime.QueueEmail(EmailMessage(recipients, "DOWNLOAD", std::move(body)));
}

}  // namespace ovra
