#pragma once

#include "foundation/time_ticks.h"
#include "machines/production/shift_email_recipients.h"
#include "machines/registry/transfer_file_set.h"

#include <cstdint>
#include <string>

namespace ovra {

class MachineEntry;

// The e-mails that machine events compose. Each goes to the machine's
// e-mail outbox (MachineRuntime::QueueEmail), which exists only in edition
// 1; elsewhere the message is dropped. The caller holds the entry's lock.

// The shift (0-2) of `time` in the machine's shift schedule; -1 outside
// every shift.
int ShiftIndexAt(const MachineEntry& entry, Ticks time);

// The address-list number for a shift index; 0 (no list) for -1 or any
// index past the third shift.
inline std::uint32_t ShiftEmailListNumber(const ShiftEmailRecipients& lists, int shift)
{
    return lists.ForShift(shift);
}

// Queues {address list `list`, subject, body}; nothing when that list of
// the machine is empty (or `list` is 0).
void ComposeEmail(MachineEntry& entry, std::uint32_t list, std::string subject, std::string body);

// "Hardware ON line" / "Hardware OFF line" to the hardware notice list.
void ComposeHardwareEmail(MachineEntry& entry, bool online);
// "Pyrlo disconnect" to the board list of the shift at `time`.
void ComposeBoardLostEmail(MachineEntry& entry, Ticks time);
// "Cycle Low" to the low-cycle list of the shift at `time`.
void ComposeCycleLowEmail(MachineEntry& entry, Ticks time);
// "Machine Monitoring Instant Email" with the machine's text.
void ComposeInstantEmail(MachineEntry& entry, Ticks time, const std::string& text);
// The state-time notice for the current state, when its state has a list
// for the shift at `time`; marks it sent.
void ComposeStateTimeEmail(MachineEntry& entry, Ticks time);
// "DOWNLOAD" with the programs sent, to the download notice recipients.
void ComposeDownloadNotice(MachineEntry& entry, const TransferFileSet& files);

}  // namespace ovra
