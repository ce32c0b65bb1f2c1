#pragma once

#include "foundation/time_ticks.h"
#include "machines/registry/email_message.h"
#include "machines/registry/hardware_device.h"
#include "machines/history/machine_history.h"
#include "machines/registry/ovra_temporary_file.h"
#include "machines/registry/transfer_file.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ovra {

// A text a machine reported (update kinds 41 and 42).
struct MachineTextEntry {
    Ticks time = 0;
    std::string text;
    std::uint32_t flag = 0;  // 1: marked (kind 42)

    friend bool operator==(const MachineTextEntry&, const MachineTextEntry&) = default;
};

// One completed download or received upload, as the transfer journals keep it.
struct TransferJournalEntry {
    Ticks time = 0;
    std::vector<std::filesystem::path> paths;  // the programs of the transfer, in order
    std::uint8_t kind = 0;                     // the transfer kind of the request

    friend bool operator==(const TransferJournalEntry&, const TransferJournalEntry&) = default;
};

// A file handed to the file outbox with its text.
struct OutboxFile {
    std::shared_ptr<OvraTemporaryFile> file;
    std::string text;
};

// A number handed to the value outbox with its text.
struct OutboxValueText {
    std::uint64_t value = 0;
    std::string text;
};

// The live state of one machine beside its configuration. No lock of its own:
// it lives in a registry entry and is read and changed only under that
// entry's lock (LockedMachine). The update processor and the remote client
// keep most members; the registry builds and destroys them. Where the update
// processor's own name for a member differs, it is given in the comment.
class MachineRuntime {
public:
    static constexpr std::size_t kTextRingSize = 256;

    // Everything empty or zero; the outboxes exist only in edition 1.
    MachineRuntime();
    MachineRuntime(const MachineRuntime&) = delete;
    MachineRuntime& operator=(const MachineRuntime&) = delete;

    MachineHistory history;
    std::uint32_t lock_report = 0;      // "lock event": 1 reported locked, 2 reported unlocked
    std::uint8_t cycle_flag = 0;        // "cycle suppressed": cycle-on signals held back until a cycle off
    std::uint8_t changed = 0;           // the machine's data changed since the main frame's timer last looked
    std::uint8_t timeout_reported = 0;  // "state-time mail sent": cleared when the state changes
    std::uint8_t update_flag = 0;       // "hardware seen": a device other than a board came online once
    std::vector<HardwareDevice> devices;  // in the order first reported
    std::uint32_t state_counter = 0;    // "short-cycle count": short cycles in a row; reset by setup
    // "pending announced file": the program an upload request announced,
    // with its time, until the upload that uses it.
    std::optional<TransferFile> current_transfer;
    std::string last_text;
    std::vector<std::string> email_lists;  // address lists, numbered from 1 by their users
    // The outboxes: null in this edition.
    std::unique_ptr<std::deque<EmailMessage>> email_outbox;
    std::unique_ptr<std::deque<OutboxFile>> file_outbox;
    std::unique_ptr<std::deque<OutboxValueText>> value_text_outbox;
    std::unique_ptr<std::deque<std::u16string>> wide_text_outbox;
    std::deque<MachineTextEntry> text_ring;  // at most kTextRingSize, oldest first
    std::deque<TransferJournalEntry> download_journal;
    std::deque<TransferJournalEntry> upload_journal;
    TransferJournalEntry last_download;
    TransferJournalEntry last_upload;
    // The board online time lives on the entry: MachineEntry::device_online_time.

    // Reads and clears the changed flag in one step; the caller holds the
    // entry's LockedMachine, so a change made meanwhile by another thread is
    // either taken now or left for the next look.
    bool TakeChanged()
    {
        const bool was = changed != 0;
        changed = 0;
        return was;
    }

    // Each moves the value to the back of its outbox; without the outbox the
    // value is dropped at once (a queued owned file is then deleted, unless
    // someone else still holds it).
    void QueueEmail(EmailMessage message);
    void QueueFile(OutboxFile file);
    void QueueValueText(OutboxValueText value);
    void QueueWideText(std::u16string text);
};

}  // namespace ovra
