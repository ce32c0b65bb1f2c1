#pragma once

#include "machines/config/dnc_configuration.h"
#include "machines/registry/transfer_file.h"

#include <filesystem>

namespace ovra {

// The accessors of a TransferFile that need the temporary-file helpers of
// this layer, written here as free functions.

// The path of the record's temporary file when it has one, else its own path.
const std::filesystem::path& DataPath(const TransferFile& file);
bool HasPath(const TransferFile& file);
bool HasData(const TransferFile& file);
bool IsFormat2Or3(const TransferFile& file);

// Gives a record without a path but with a name the path of its program in
// the machine's download folder (FindProgramFile, the record's sub-folder
// escaped as one relative path). True when the record then has data to read.
// A name or sub-folder that would lead out of the download folder gets no
// path.
bool ResolveTransferFilePath(const DncConfiguration& dnc, TransferFile& file);

}  // namespace ovra
