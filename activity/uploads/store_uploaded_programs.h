#pragma once

#include "foundation/time_ticks.h"
#include "machines/registry/transfer_file.h"
#include "machines/registry/transfer_file_set.h"

#include <cstdint>
#include <vector>

namespace ovra {

class AppPathConfiguration;
class ILogger;
class MachineEntry;

// How the programs of one upload are stored.
struct UploadStoreOptions {
    // Text lines were read from the upload and none held a comment: the "OF:"
    // conversion then names the program "A.TOP".
    bool without_comments = false;
    // Where comparison reports are made; the station's folders when null.
    const AppPathConfiguration* paths = nullptr;
    // Where failures are logged; the station's logger when null.
    ILogger* logger = nullptr;
};

// Stores each of `programs` in order in the machine's upload folder: a
// program with a name under its stored name (backups, hold file, the "OF:"
// conversion) and then compared with the program sent to the machine and
// reported; one without a name as an orphan. A program without data first
// takes the received data of `received.combined`. Each program that was
// stored is appended to `received.files` with its final path and an unowned
// file there; one whose `copyToOutbox` is set is also handed to the machine's
// file outbox. Each failure replaces `received.errorText`, marks
// `received.error`, is logged under the machine's name, and the loop goes on
// with the next program. Returns the result of the last comparison made
// (1 identical, 0 different), 0 when none was made. Locks the machine (the
// lock is recursive, so a caller may already hold it).
std::uint8_t StoreUploadedPrograms(MachineEntry& machine, TransferFileSet& received,
                                   std::vector<TransferFile> programs, Ticks time,
                                   const UploadStoreOptions& options = {});

}  // namespace ovra
