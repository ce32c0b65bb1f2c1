#pragma once

#include "activity/transfers/transfer_log.h"
#include "machines/registry/transfer_file_set.h"

#include <cstdint>
#include <filesystem>

namespace ovra {

class AppPathConfiguration;
struct MachineConfiguration;

// The programs waiting in `folder` as an NC program of comment blocks, one
// per regular file below it ("SUB\P1001.NC 1234 2024-03-05", names only with
// "DN:"), sorted by their bytes, between the machine's "DH:" and "TE:" texts
// and with its end-of-block characters. The set's `files` hold one unowned
// record per listed file in walk order; `combined` holds the folder and the
// listing (an owned temporary file). A failure of the walk ends it: the set
// carries the error, the files found so far and no listing.
TransferFileSet WriteDirectoryListing(const MachineConfiguration& machine, const std::filesystem::path& folder,
                                      std::uint8_t kind, const AppPathConfiguration& paths, const TransferLog& log);

}  // namespace ovra
