#pragma once

#include "foundation/time_ticks.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace ovra {

// Size of a file whose size could not be read.
inline constexpr std::uint64_t kUnknownFileSize = std::numeric_limits<std::uint64_t>::max();

// One listed file. The name is the file's own bytes (a Linux name need not be
// valid UTF-8), so the file can be opened again by it; the list converts it
// for display. A plain string: a std::filesystem::path would parse every
// name into components, a measurable share of listing 10,000 files.
struct ExplorerFileEntry {
    std::string name;  // file name without folder
    Ticks last_write = 0;        // 0 when it could not be read
    std::uint64_t size = kUnknownFileSize;
};

// The files of a folder, sorted by name without regard to ASCII case: regular
// files and links to regular files only. Sub-folders are not files; FIFOs,
// sockets and devices are left out because reading one can block for ever.
// A folder that cannot be read (also the empty path) gives no entries.
std::vector<ExplorerFileEntry> ListFolderFiles(const std::filesystem::path& folder);

// Rows [first, last] handed to one loader thread.
struct RowBatch {
    int first = 0;
    int last = 0;
    friend bool operator==(const RowBatch&, const RowBatch&) = default;
};

// Files / hardware threads (a count of 0 counts as 1), at least 1.
int HeaderBatchSize(std::size_t files, unsigned hardware_threads);

// Consecutive batches of HeaderBatchSize rows covering `files` rows; the last
// one holds what is left.
std::vector<RowBatch> PlanHeaderBatches(std::size_t files, unsigned hardware_threads);

}  // namespace ovra
