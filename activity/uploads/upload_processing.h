#pragma once

#include "activity/updates/machine_update_result.h"
#include "activity/transfers/program_element.h"
#include "activity/transfers/transfer_log.h"
#include "foundation/time_ticks.h"
#include "machines/registry/machine_runtime.h"
#include "machines/registry/machine_update.h"
#include "machines/registry/transfer_file_set.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

namespace ovra {

class AppPathConfiguration;
class MachineEntry;
struct MazatrolProgramInfo;
class UploadAnalysis;
struct DncConfiguration;

// What processing one upload gave.
struct UploadOutcome {
    std::uint8_t verdict = 0;  // 0 no comparison made, else the last comparison's result (1 identical)
    TransferFileSet received;  // the input set with the stored programs (final paths) as its files
    TransferFileSet reply;     // programs to send back: found programs, a listing or a Mazatrol reply program
};

// Applies updates to the same machine, in order, at one time, under the lock
// the caller already holds; returns the last one's result.
using NestedUpdates = std::function<MachineUpdateResult(std::vector<MachineUpdate> updates, Ticks time)>;

// An announced name is used by the next upload only while it is this new.
inline constexpr Ticks kPendingNameLifetime = 2 * 600'000'000;

// A received file from the machine of `entry` (its lock held): trimmed by the
// receive start and end texts, recognised, converted to the machine's format
// and acted upon: stored, taken as monitoring commands, or answered (requested
// programs, a listing, a Mazatrol reply). Changes `files` (the combined
// record's file, format, model and name), the runtime's pending name, its
// upload journal and its outboxes.
UploadOutcome ProcessUpload(MachineEntry& entry, TransferFileSet& files, Ticks time, const NestedUpdates& apply,
                            const AppPathConfiguration& paths, const TransferLog& log);

// Fills a transfer journal record from a set and returns a copy of it.
TransferJournalEntry MakeUploadJournalEntry(TransferJournalEntry& record, Ticks time, const TransferFileSet& files,
                                            std::uint8_t kind);

// Copies `in` to `out` from the first complete `start` text (all of it when
// `start` is empty) up to the next complete `end` text (the rest when `end`
// is empty), each kept when its flag says so. False, with nothing meaningful
// written, when the start text never occurs.
bool CopyBetweenTexts(std::istream& in, std::ostream& out, std::string_view start, bool keep_start,
                      std::string_view end, bool keep_end);

// What the text conversion of an upload met.
struct TextUploadLines {
    bool lines_read = false;    // a line passed the receive filter
    bool comment_seen = false;  // one of those lines holds a comment
};

// The text conversion of an upload: each line (LF, CR, CR LF or LF CR ending
// it) restyled by the receive settings; a line that begins with the receive
// filter text ("RF:") is dropped, the others go to the analysis and to `out`
// with CR LF.
TextUploadLines ConvertTextUpload(std::istream& in, std::ostream& out, const DncConfiguration& dnc,
                                  UploadAnalysis& analysis);

// The typed conversion of a Mazatrol upload from `format` to `target`: the
// header for `target` with the element state of `info`, then every element
// read in `format` that is not unknown.
void ConvertTypedUpload(std::istream& in, std::ostream& out, TransferFormat format, TransferFormat target,
                        const MazatrolProgramInfo& info);

// The format a Mazatrol upload is converted to by the "GR:" model (1 to 6);
// any other model keeps the format.
std::uint8_t TargetFormatForModel(std::uint8_t format, std::uint8_t model);

}  // namespace ovra
