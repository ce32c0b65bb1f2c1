#pragma once

#include "activity/transfers/transfer_log.h"
#include "machines/registry/transfer_file_set.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace ovra {

class AppPathConfiguration;
class MachineRuntime;
struct MachineConfiguration;

// The program names one download has collected as sub-programs, shared by
// every nested preparation of that download.
using SeenProgramSet = std::unordered_set<std::string>;

// How deep sub-programs that call sub-programs are followed; calls below are
// logged and left out, so a long chain cannot exhaust the stack.
inline constexpr int kMaxSubProgramNesting = 64;

inline constexpr std::string_view kMixedCombinedDownloadText =
    "Cannot send text and Mazatrol files in one combined download";
inline constexpr std::string_view kTooManyMazatrolProgramsText =
    "Too many Mazatrol programs for one combined download";
inline constexpr std::string_view kMismatchingModelsText = "Cannot send Mazatrol files with mismatching machine models";

// Turns each requested program into a ready-to-send file in the ephemeral
// folder, in the machine's DNC form (text framed by its tape texts, typed
// programs rewritten in format 2), each preceded by the sub-programs it calls
// when "SP:" is set; with `combine` also one combined file. `files` are
// updated in place (resolved path, format, prepared file). Programs that
// cannot be prepared are left out, logged, and (when their file cannot be
// opened) set the set's error; nothing throws for a missing or unreadable
// program. `runtime` takes the file outbox copies; null drops them.
TransferFileSet PrepareDownload(const MachineConfiguration& machine, std::vector<TransferFile>& files, bool combine,
                                SeenProgramSet& seen, MachineRuntime* runtime, const AppPathConfiguration& paths,
                                const TransferLog& log);

}  // namespace ovra
